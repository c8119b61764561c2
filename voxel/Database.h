#pragma once
// The engine's store of map blocks, keyed by block position. Records are opaque bytes;
// writes go into a save transaction that the owner begins and ends (commits) at its own
// pace, and reads inside it see the writes made so far.
//
// Every operation throws DatabaseException when the store fails (the file is not a
// database, is damaged, cannot be written or is held by another connection for longer than
// the store waits); a block that is not stored is not a failure.
#include <stdexcept>
#include <string>
#include <vector>
#include "irr_v3d.h"

class DatabaseException : public std::runtime_error {
public:
    // `busy`: another connection held the file for longer than the store waits.
    explicit DatabaseException(const std::string& message, bool busy = false)
        : std::runtime_error(message), m_busy(busy)
    {
    }
    bool busy() const { return m_busy; }

private:
    bool m_busy;
};

class Database {
public:
    virtual ~Database() = default;

    virtual void beginSave() = 0;
    virtual void endSave() = 0;

    // Replaces the record at the position (the old one is deleted first).
    virtual bool saveBlock(const v3s16& pos, const std::string& data) = 0;
    // The record at the position into `out`; "" when none is stored.
    virtual void loadBlock(const v3s16& pos, std::string& out) = 0;
    std::string loadBlock(const v3s16& pos)
    {
        std::string out;
        loadBlock(pos, out);
        return out;
    }
    virtual bool deleteBlock(const v3s16& pos) = 0;
    virtual void listAllLoadableBlocks(std::vector<v3s16>& dst) = 0;

    // The key of a block position: z * 2^24 + y * 2^12 + x on the signed coordinates, and
    // back (each coordinate in -2048 .. 2047).
    static s64 getBlockAsInteger(const v3s16& pos);
    static v3s16 getIntegerAsBlock(s64 i);
};
