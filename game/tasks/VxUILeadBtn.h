#pragma once
// "lead_tipbox": the newbie guide's overlay. For the step the game controller shows it draws a
// dark mask with a hole over the step's target ("panel_node" with "image_toucharea" and the
// four mask panels), a bubble ("desc_bg": title, text, button label) beside a guide portrait,
// and a skip button; a story step shows pages of text and pictures that scroll up or fade in
// and out. The controller tells it what to show ("game.ui.lead.pos.size", ".label", ".store",
// ".skip"); it advances the guide when a button anywhere is pressed while the guide runs
// ("game.ui.lead.callback", "MSG_UI_LEAD_CALLBACK"), when the bubble is tapped on a step
// without a highlighted target, and when a story ends.
//
// Timers (on the layout root, so a hidden tip box runs none): "LEAD_UPDATE" shrinks the hole
// from 100 points larger to its size in ten ticks of 0.02 s; "LEAD_SKIP_UPDATE" shows the skip
// button after 5 s (0.5 s in the guide 10000). A story's panel plays through actions.
//
// Texts "NULL" in any list count as empty.
//
// GL thread only.

#include "VxLeadStory.h"

#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUILeadBtn : public VxUIScreen {
public:
    static constexpr const char* kName = "lead_tipbox";
    // The guide that can be skipped as a whole, and the finish the server hears for it.
    static constexpr int kSkippableLead = 10000;
    static constexpr int kSkippedFinish = 99999;
    static constexpr float kShrinkInterval = 0.02f;
    static constexpr int kShrinkSteps = 10;
    static constexpr float kShrinkStep = 10.f;
    static constexpr float kSkipDelay = 5.f;
    static constexpr float kQuickSkipDelay = 0.5f;
    static constexpr float kScrollSeconds = 20.f;
    static constexpr int kDefaultFadeSeconds = 13;
    static constexpr float kPanelRemoveDelay = 2.f;
    // The story panels' clones and their pages.
    static constexpr const char* kStoryPanel = "panel_store_copy";

    struct StructStory {
        std::string text;
        std::string image;
        int number = 0;
    };

    // Loads the portraits before the layout names their frames.
    VxUILeadBtn();

    void onInit() override;

    // A new guide from the server.
    void refreshLeadList();
    // [x, y, width, height] of the target (anything else only stops the shrinking).
    void refreshPos(const std::vector<int>& rect);
    // [title, text, button label(, left portrait, right portrait)].
    void refreshLabel(const std::vector<std::string>& list);
    // [title, story source, button label, timeout in ms].
    void refreshStore(const std::vector<std::string>& list);
    // Offers the skip button after its delay, once a story has played.
    void refreshSkip();
    // A pressed widget while the guide runs: on to the next step.
    void leadCallback();
    // The skip button.
    void skip();
    // No hole, no highlight, no bubble.
    void shownothing();

    // ----- state, for tests -----
    bool highlighted() const { return m_highlight; }
    bool bubbleShown() const { return m_bubbleVisible; }
    bool storyMode() const { return m_storyMode; }
    int playKind() const { return m_playKind; }
    const std::vector<StructStory>& pages() const { return m_pages; }
    // The length of a fading story of this timeout (ms), in whole seconds.
    static int fadeSeconds(int timeoutMs);

private:
    void advance();
    void setPosAction(float w, float h);
    void refreshStoreUI();
    void StoryPlayAction(e2d::Node* panel);
    void storyEnded(e2d::Node* panel);
    bool inSkippableLead() const;

    // Set once onInit is done: a target shows the tip box from then on.
    bool m_ready = false;
    e2d::Vec2 m_targetPos;
    e2d::Size m_targetSize;
    e2d::Size m_shrinkSize;
    int m_shrinkLeft = 0;
    bool m_bubbleVisible = false;
    bool m_highlight = false;
    bool m_skip = false;
    bool m_storyMode = false;
    int m_playKind = leadstory::kScrollKind;
    std::vector<StructStory> m_pages;
};
