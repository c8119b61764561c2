// Where the main thread and the workers meet: node masks read by a worker while block
// data and mask messages arrive (run under a thread sanitizer to see races).
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "BlockWriter.h"
#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"

TEST(MapConcurrency, MasksReadByAWorkerWhileDataArrives)
{
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map(nullptr, &ndef, &idef);
    MapBlock* block = map.createBlock(v3s16(0, 0, 0));
    const std::string dataA = vxtest::BlockWriter().addMask(273, 0x2).addMask(3840, 0x2).build();
    const std::string dataB = vxtest::BlockWriter().addMask(273, 0x6).build();

    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            u8 m = block->getNodeMask(v3s16(1, 1, 1));
            // Only whole tables are ever visible: either data set the mask, or nothing did yet.
            if (m != 0 && m != 0x2 && m != 0x6 && m != 0x1)
                ADD_FAILURE() << "mask " << int(m);
            if (block->getNodeMasks().size() > 2)
                ADD_FAILURE() << "more masks than any data carried";
        }
    });
    for (int i = 0; i < 200; ++i) {
        std::istringstream is(i % 2 ? dataA : dataB, std::ios::binary);
        block->deSerialize(is, 26, false);
        map.setNodeMask(v3s16(1, 1, 1), 0x1);
    }
    stop = true;
    worker.join();
    EXPECT_EQ(block->getNodeMask(v3s16(1, 1, 1)), 0x1);
}
