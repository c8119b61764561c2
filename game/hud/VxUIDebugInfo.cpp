/*
 * Builds the overlay's text anew each frame and puts it into one label. onShow hangs
 * debugInfoUpdate on the scheduler, onHide and the destructor take it off again, and m_scheduled
 * keeps the three in step. debugText gathers its figures from the world client, the controller's
 * run data and the video driver, and copes with a missing one. It also moves the ray history
 * forward, so calling it changes the object.
 */
#include "VxUIDebugInfo.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "DrawCalls.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "base/Director.h"
#include "base/Scheduler.h"

#include <irrlicht.h>

#include <cstdarg>
#include <cstdio>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIDebugInfo::kName, vxScreenFactory<VxUIDebugInfo>, false);

// Appends one line, formatted into a buffer of kLineBytes (a longer one is cut), then "\n".
void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& out, const char* format, ...)
{
    char buffer[VxUIDebugInfo::kLineBytes];
    va_list args;
    va_start(args, format);
    // At most kLineBytes - 1 = 1023 characters get in, the last byte being the terminating zero.
    // The newline is appended apart, so a cut line still ends in one.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out += buffer;
    out += '\n';
}

void rayLines(std::string& out, const char* name, const irr::core::line3d<float>& ray)
{
    line(out, "%s:start{%.3f,%.3f,%.3f}", name, ray.start.X, ray.start.Y, ray.start.Z);
    line(out, "   end{%.3f,%.3f,%.3f}", ray.end.X, ray.end.Y, ray.end.Z);
}

} // namespace

VxUIDebugInfo::~VxUIDebugInfo()
{
    // The scheduled lambda holds this, so it must go before the object does, even when no onHide
    // came first.
    if (m_scheduled)
        e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void VxUIDebugInfo::onShow()
{
    if (m_scheduled)
        return;
    e2d::Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { debugInfoUpdate(); }, this, 0,
                                                                 false);
    m_scheduled = true;
}

void VxUIDebugInfo::onHide()
{
    if (!m_scheduled)
        return;
    e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    m_scheduled = false;
}

void VxUIDebugInfo::debugInfoUpdate()
{
    if (!Client::s_instance)
        return;
    setValue(kLabel, debugText());
}

std::string VxUIDebugInfo::debugText()
{
    Client* client = Client::s_instance;
    if (!client)
        return {};
    VxAppGame* game = VxAppGame::s_instance;
    GameRunDataEx* run = game ? game->getRunData() : nullptr;

    const irr::core::line3d<float> ray = run ? run->shootline : irr::core::line3d<float>();
    // The history moves only when an end of the ray changes. With the rays A, A, B, B in four
    // frames, m_rayBefore becomes A at the third and stays A at the fourth; copying every frame
    // would leave B in both lines.
    if (ray.start != m_ray.start || ray.end != m_ray.end) {
        m_rayBefore = m_ray;
        m_ray = ray;
    }
    const PointedThing pointed = run ? run->pointed : PointedThing();

    std::string out;
    rayLines(out, "shootline", ray);
    rayLines(out, "shootline_old", m_rayBefore);
    const v3s16 under = pointed.node_undersurface;
    const v3s16 above = pointed.node_abovesurface;
    line(out, "node_undersurface:%d,%d,%d", under.X, under.Y, under.Z);
    line(out, "node_abovesurface:%d,%d,%d", above.X, above.Y, above.Z);

    bool held = false;
    const MapNode node = client->getEnv().getMap().getNodeNoEx(under, &held);
    INodeDefManager* nodes = client->getNodeDefManager();
    // Printed only when the lookup set held, so the line can be absent while the two surface lines
    // are there.
    if (held && nodes)
        line(out, "selectNodeName:%s", nodes->get(node).name.c_str());

    // Id 0 stands for no selected object. The cast gives null for an object of another kind, and
    // its lines are then left out.
    if (run && run->selectedObject != 0) {
        auto* object = dynamic_cast<GenericCAO*>(client->getEnv().getActiveObject(run->selectedObject));
        if (object && !object->getName().empty()) {
            line(out, "selectActiveObjectName:%s", object->getName().c_str());
            const std::string dump = object->getProperties().dump();
            if (!dump.empty())
                line(out, "%s", dump.c_str());
        }
    }

    // Stays at the origin without a local player; the line is printed either way.
    v3f position;
    if (LocalPlayer* player = client->getLocalPlayer())
        position = player->getPosition();
    line(out, "Role Position:{ %.0f,%.0f,%.0f }", position.X, position.Y, position.Z);

    irr::IrrlichtDevice* device = game ? game->getDevice() : nullptr;
    if (irr::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr) {
        line(out, "Irrlicht draw calls: %d", static_cast<int>(irrext::drawCallsLastFrame()));
        line(out, "Irrlicht fps: %d", driver->getFPS());
        line(out, "Irrlicht PrimitiveCount: %d", static_cast<int>(driver->getPrimitiveCountDrawn(0)));
    }

    line(out, "appAvailableMemory: %lf", VxAppGame::appAvailableMemory());
    line(out, "appUsedMemory: %lf", VxAppGame::appUsedMemory());
    line(out, "appTotalMemory: %lf", VxAppGame::appTotalMemory());
    return out;
}
