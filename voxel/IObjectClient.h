#pragma once
// What the world's objects ask of the world client and the game controller beyond the game
// definition: the action table and mount list of the movement message, the team, the
// tracked task, the action report, the models switch, messages for the screens and sounds.
// The world client implements it (IGameDef::getObjectClient); objects without one play no
// named actions and report nothing.
#include <string>
#include "irr_v3d.h"

class IObjectClient {
public:
    virtual ~IObjectClient() = default;

    // The action of that name for the local player's model and sex: the animation mesh base
    // name ("" when none), with its id, loop flag, frames per second, half flag and follow-up
    // mesh base name.
    virtual std::string getActionName(std::string action, unsigned int& actid, bool& loop, unsigned int& speed,
                                      bool& half, std::string& endname) = 0;
    virtual std::string getActionName(unsigned int actid, std::string& action, bool& loop, unsigned int& speed,
                                      bool& half, std::string& endname) = 0;
    // The same on a mount (its id and the seat), with the mount's own mesh base name.
    virtual std::string getRidingActionName(std::string action, unsigned int mountid, unsigned char seat,
                                            unsigned int& actid, bool& loop, unsigned int& speed,
                                            std::string& mountaction) = 0;
    virtual std::string getRidingActionName(unsigned int actid, unsigned int mountid, unsigned char seat,
                                            std::string& action, bool& loop, unsigned int& speed,
                                            std::string& mountaction) = 0;
    // A mount's mesh base name, texture, seat bone and scale (thousandths); false when the
    // mount is not listed or has no bone at that seat.
    virtual bool getMountInfo(int id, unsigned char seat, std::string& filename, std::string& texture,
                              std::string& bone, float& scale) = 0;
    // Tells the server what the local player's model plays (speeds in thousandths).
    virtual void sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2) = 0;
    virtual bool isCAOTeammate(int objectId) = 0;
    // Where the tracked task's arrow points (world units); false without a target.
    virtual bool getQuestArrowTargetPos(v3f& pos) = 0;

    // The game controller's switch that shows or hides every object.
    virtual bool getModelsOnOff() { return true; }
    // "game.ui.message" with that text (floating numbers over objects).
    virtual void postObjectMessage(const std::string& text) {}
    // "game.ui.fishing.stop".
    virtual void postFishingStop() {}
    // Refreshes the panel of the selected object.
    virtual void showSelectObjInfo() {}
    // A text of the string tables.
    virtual std::string getStrData(const std::string& key) { return key; }
    // Plays a sound through the game's sound manager.
    virtual void playSound(const std::string& name, bool loop, float gain) {}
    // The sex of the player of that name (0 when unknown).
    virtual int getPlayerSex(const std::string& name) { return 0; }
};
