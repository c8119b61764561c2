// The system libraries the client is built on link and start as expected.
#include <gtest/gtest.h>

#include <google/protobuf/stubs/common.h>
#include <irrlicht.h>
#include <sqlite3.h>
#include <zlib.h>

TEST(Dependencies, IrrlichtNullDeviceStarts) {
    irr::SIrrlichtCreationParameters params;
    // The null driver draws nothing and needs no display, so this runs headless.
    params.DriverType = irr::video::EDT_NULL;
    params.WindowSize = irr::core::dimension2d<irr::u32>(1334, 750);
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), irr::video::EDT_NULL);
    EXPECT_EQ(device->getVideoDriver()->getScreenSize().Width, 1334u);
    // The caller owns the created device; the driver goes with it, so it is queried before this.
    device->drop();
}

TEST(Dependencies, LibraryVersions) {
    // Protobuf packs its version as major * 1000000 + minor * 1000 + patch, so this means 3.0.0 or
    // later.
    EXPECT_GE(GOOGLE_PROTOBUF_VERSION, 3000000);
    EXPECT_EQ(sqlite3_libversion_number(), SQLITE_VERSION_NUMBER);
    // Only the first character, the major version, has to agree between header and library.
    EXPECT_EQ(zlibVersion()[0], ZLIB_VERSION[0]);
}
