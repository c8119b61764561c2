#pragma once
// What an item looks like on a wield node, from the game definition: the item's wield mesh
// (a node's cube) when it has one, else its inventory picture, with the item's wield scale.
#include "WieldMeshSceneNode.h"

class IGameDef;

class ItemWieldSource : public IWieldItemSource {
public:
    explicit ItemWieldSource(IGameDef* gamedef) : m_gamedef(gamedef) {}
    WieldVisual getWieldVisual(const std::string& itemName) override;

private:
    IGameDef* m_gamedef;
};
