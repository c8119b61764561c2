/*
 * Maps command ids to slots, builds a message object from received bytes by cloning the slot's
 * empty instance, and hands it to the slot's listeners before the name goes to the notification
 * centre. Slots are allocated empty by the constructor or by growth and filled later by
 * registerPacket, so an id can be inside the table and still be unregistered. Listeners attach to
 * the slot itself and may therefore come before its registration. Both parsing methods refuse an
 * unregistered slot.
 */
#include "net/VxProto.h"

#include "app/core/VxNotificationCenter.h"
#include "net/NetLog.h"

#include <exception>
#include <google/protobuf/message.h>

namespace {

// Parses and requires every required field, without the runtime's own error line.
bool parseWhole(google::protobuf::Message& message, const unsigned char* data, int length)
{
    // The partial parse also succeeds when required fields are missing, so IsInitialized has to
    // follow it; malformed bytes stop at the first test.
    return message.ParsePartialFromArray(data, length) && message.IsInitialized();
}

} // namespace

// These members are defined here because destroying the prototype needs the complete Message
// class, which the header only forward-declares.
PacketInfo::PacketInfo() = default;
PacketInfo::~PacketInfo() = default;
PacketInfo::PacketInfo(PacketInfo&&) noexcept = default;
PacketInfo& PacketInfo::operator=(PacketInfo&&) noexcept = default;

VxProto::VxProto(int count)
{
    // A negative count must become 0 before the cast, since -1 as size_t would ask for an enormous
    // table.
    grow(count > 0 ? static_cast<size_t>(count) : 0);
}

void VxProto::grow(size_t count)
{
    packetInfos.reserve(count);
    // Only ever adds slots; a count at or below the present size changes nothing.
    while (packetInfos.size() < count)
        packetInfos.push_back(std::make_unique<PacketInfo>());
}

VxProto::~VxProto() = default;

void VxProto::registerPacket(int command, const google::protobuf::Message* message, bool reliable, int channel,
                             const char* name)
{
    if (!message || command < 0)
        return;
    // Id 300 in a table of 256 slots calls grow(301), which adds 45 empty slots so that index 300
    // exists.
    if (static_cast<size_t>(command) >= packetInfos.size())
        grow(static_cast<size_t>(command) + 1);
    PacketInfo& info = *packetInfos[static_cast<size_t>(command)];
    if (info.prototype)
        return;
    // New() gives an empty object of the argument's concrete class; the caller's message is
    // neither copied nor taken over.
    info.prototype.reset(message->New());
    info.channel = channel;
    info.command = command;
    // Building a std::string from a null pointer is undefined, hence the fallback to an empty
    // name.
    info.name = name ? name : "";
    info.reliable = reliable;
}

void VxProto::registerPacket(int command, const google::protobuf::Message& message, bool reliable, int channel,
                             const char* name)
{
    registerPacket(command, &message, reliable, channel, name);
}

void VxProto::addListener(int command, std::function<void(google::protobuf::Message*)> listener)
{
    // edit() leaves a list pinned by a running dispatch as it was, so a listener may get here from
    // inside processPacket.
    if (inRange(command))
        packetInfos[static_cast<size_t>(command)]->listeners.edit().push_back(std::move(listener));
}

void VxProto::addListenerPeer(int command, std::function<void(google::protobuf::Message*, int)> listener)
{
    if (inRange(command))
        packetInfos[static_cast<size_t>(command)]->peerListeners.edit().push_back(std::move(listener));
}

void VxProto::clearListener()
{
    // Registrations stay; only the callbacks go, so messages still parse and their names are still
    // posted.
    for (auto& info : packetInfos) {
        info->listeners.clear();
        info->peerListeners.clear();
    }
}

void VxProto::getCmdInfo(int command, int& channel, bool& reliable) const
{
    // An id outside the table leaves both outputs untouched, so callers should initialise them. An
    // unregistered slot writes 0 and false.
    if (!inRange(command))
        return;
    const PacketInfo& info = *packetInfos[static_cast<size_t>(command)];
    channel = info.channel;
    reliable = info.reliable;
}

const PacketInfo* VxProto::getPacketInfo(int command) const
{
    // A non-null result does not prove registration: an empty slot is returned too, with command
    // 0.
    return inRange(command) ? packetInfos[static_cast<size_t>(command)].get() : nullptr;
}

google::protobuf::Message* VxProto::getPacket(int command, const unsigned char* data, int length) const
{
    // Length 0 is allowed, because an empty buffer is a valid encoding of a message without
    // required fields.
    if (!inRange(command) || length < 0)
        return nullptr;
    const PacketInfo& info = *packetInfos[static_cast<size_t>(command)];
    if (info.command == 0 || !info.prototype)
        return nullptr;
    // Held by unique_ptr so that a failed parse frees it; release() passes ownership on only after
    // success.
    std::unique_ptr<google::protobuf::Message> message(info.prototype->New());
    if (!parseWhole(*message, data, length))
        return nullptr;
    return message.release();
}

bool VxProto::processPacket(int command, const unsigned char* data, int length, int peer)
{
    if (!inRange(command) || length < 0)
        return false;
    PacketInfo& info = *packetInfos[static_cast<size_t>(command)];
    if (info.command == 0 || !info.prototype)
        return false;
    std::unique_ptr<google::protobuf::Message> message(info.prototype->New());
    if (!parseWhole(*message, data, length)) {
        // A server can send these at will: the line is rate-limited and counts the rest.
        uint64_t heldBack = 0;
        // allow() decides whether this line may be written and gives the number held back since
        // the last one; 0 selects the shorter text.
        if (parseFailureLog.allow(heldBack)) {
            if (heldBack)
                netLog("VxProto: dropped %s: %d bytes that do not parse (and %llu more such messages since the "
                       "last report)",
                       info.name.c_str(), length, static_cast<unsigned long long>(heldBack));
            else
                netLog("VxProto: dropped %s: %d bytes that do not parse", info.name.c_str(), length);
        }
        return false;
    }
    const std::string& name = info.name; // entries never move, names never change
    {
        // The pins keep both lists as they are now; changes by listeners go to copies.
        const decltype(info.peerListeners)::Pin peerListeners(info.peerListeners);
        const decltype(info.listeners)::Pin listeners(info.listeners);
        // One try spans both loops, so a throwing peer listener also skips the plain listeners.
        // The empty-function tests matter because calling an empty std::function throws.
        try {
            for (const auto& listener : peerListeners)
                if (listener)
                    listener(message.get(), peer);
            for (const auto& listener : listeners)
                if (listener)
                    listener(message.get());
        } catch (const std::exception& e) {
            netLog("VxProto: a listener of %s threw: %s", name.c_str(), e.what());
        } catch (...) {
            netLog("VxProto: a listener of %s threw", name.c_str());
        }
    }
    // The pointer that listeners received dies here, before observers run, so a listener that
    // wants the data later must copy it.
    message.reset();
    try {
        VxNotificationCenter::getInstance()->postNotification(name, nullptr, info.nameCache);
    } catch (const std::exception& e) {
        netLog("VxProto: an observer of %s threw: %s", name.c_str(), e.what());
    } catch (...) {
        netLog("VxProto: an observer of %s threw", name.c_str());
    }
    // Still true after a listener or observer threw, since the result only tells that the message
    // parsed.
    return true;
}

size_t VxProto::registeredCount() const
{
    size_t n = 0;
    for (const auto& info : packetInfos)
        if (info->command != 0)
            ++n;
    return n;
}
