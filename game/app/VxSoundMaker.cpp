/*
 * Passes engine events on to the sound manager as sound requests. registerReceiver() hooks static
 * callbacks to event names and hands over the object itself as their data pointer, so it must stay
 * alive as long as those events can arrive. View bobbing and landing share one footstep path and
 * one timer.
 */
#include "VxSoundMaker.h"

#include "CNodeDefManager.h"
#include "ContentFeatures.h"
#include "ISoundManager.h"

void VxSoundMaker::registerReceiver(MtEventManager* mgr)
{
    if (!mgr)
        return;
    mgr->reg("ViewBobbingStep", viewBobbingStep, this);
    mgr->reg("PlayerRegainGround", playerRegainGround, this);
    mgr->reg("PlayerJump", playerJump, this);
    mgr->reg("CameraPunchLeft", cameraPunchLeft, this);
    mgr->reg("CameraPunchRight", cameraPunchRight, this);
    mgr->reg("NodeDug", nodeDug, this);
    mgr->reg("PlayerDamage", playerDamage, this);
    mgr->reg("PlayerFallingDamage", playerFallingDamage, this);
}

void VxSoundMaker::playPlayerStep()
{
    // The timer falls only in step(). With frames of 0.016 s a footstep sets it to 0.03, then it
    // reads 0.014 and -0.002, so the second frame after it may sound again.
    if (m_player_step_timer <= 0 && m_player_step_sound.exists()) {
        m_player_step_timer = kStepInterval;
        m_sound->playSound(m_player_step_sound, false);
    }
}

void VxSoundMaker::viewBobbingStep(MtEvent*, void* data)
{
    static_cast<VxSoundMaker*>(data)->playPlayerStep();
}

void VxSoundMaker::playerRegainGround(MtEvent*, void* data)
{
    static_cast<VxSoundMaker*>(data)->playPlayerStep();
}

void VxSoundMaker::playerJump(MtEvent*, void*) {}

void VxSoundMaker::cameraPunchLeft(MtEvent*, void* data)
{
    auto* sm = static_cast<VxSoundMaker*>(data);
    sm->m_sound->playSound(sm->m_player_leftpunch_sound, false);
}

void VxSoundMaker::cameraPunchRight(MtEvent*, void* data)
{
    auto* sm = static_cast<VxSoundMaker*>(data);
    sm->m_sound->playSound(sm->m_player_rightpunch_sound, false);
}

void VxSoundMaker::nodeDug(MtEvent* e, void* data)
{
    auto* sm = static_cast<VxSoundMaker*>(data);
    if (!sm->m_ndef)
        return;
    // The cast is unchecked: whatever is sent under "NodeDug" must be a NodeDugEvent.
    auto* nde = static_cast<NodeDugEvent*>(e);
    sm->m_sound->playSound(sm->m_ndef->get(nde->n).sound_dug, false);
}

void VxSoundMaker::playerDamage(MtEvent*, void*) {}

void VxSoundMaker::playerFallingDamage(MtEvent*, void*) {}
