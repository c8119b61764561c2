/*
 * Runs the log streams and a real Irrlicht device while stdout or stderr is redirected to a file,
 * then compares what arrived there. FdCapture does the redirecting for the length of a block, and
 * the files are read only after that block has ended. The log set-up is shared by the whole
 * process, so a test that changes it puts it back before it finishes.
 */
#include "app/MyEventReceiverEx.h"
#include "app/VxLogOutputs.h"
#include "AppTempDir.h"
#include "log.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sends one file descriptor (1 or 2) to a file while alive.
class FdCapture
{
public:
    // Flushing comes first, so text still buffered by stdio goes to the old target and not into
    // the capture. dup keeps that target for the destructor. After dup2 the descriptor itself
    // refers to the file, so the extra handle can be closed.
    FdCapture(int fd, const std::string& file) : m_fd(fd)
    {
        std::fflush(nullptr);
        m_saved = dup(fd);
        const int f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(f, fd);
        close(f);
    }
    ~FdCapture()
    {
        // Flushed before the switch back; otherwise buffered output from the block would miss the
        // file and appear on the restored descriptor.
        std::fflush(nullptr);
        dup2(m_saved, m_fd);
        close(m_saved);
    }

private:
    int m_fd;
    int m_saved;
};

TEST(LogOutputs, ErrorAndActionReachStderrUnderTheTagAndEveryLevelTheDebugFile)
{
    AppTempDir dir;
    const std::string debugFile = dir.path + "/debug.txt";
    const std::string errFile = dir.path + "/stderr.txt";
    ASSERT_TRUE(log_set_debug_file(debugFile));
    log_register_thread("main");
    addVxLogOutputs();
    addVxLogOutputs();  // attaching twice does not double the lines
    {
        FdCapture capture(2, errFile);
        errorstream << "disk full" << std::endl;
        actionstream << "player joined" << std::endl;
        infostream << "meshes built" << std::endl;
        verbosestream << "detail" << std::endl;
    }
    // Detaches the outputs and the thread name, which would otherwise stay in place for later
    // tests.
    removeVxLogOutputs();
    log_set_debug_file("");
    log_deregister_thread();

    // The tag and the level filter apply to stderr only: two of the four lines arrive there, while
    // the debug file gets all four untagged.
    EXPECT_EQ(readFile(errFile),
              "Voxelheim: ERROR[main]: disk full\n"
              "Voxelheim: ACTION[main]: player joined\n");
    EXPECT_EQ(readFile(debugFile),
              "ERROR[main]: disk full\n"
              "ACTION[main]: player joined\n"
              "INFO[main]: meshes built\n"
              "VERBOSE[main]: detail\n");
}

// addVxLogOutputs is not called here, yet the stderr line must still carry the tag. dstream adds
// neither level nor thread name.
TEST(LogOutputs, DebugStreamEchoesToStderrAndFile)
{
    AppTempDir dir;
    ASSERT_TRUE(log_set_debug_file(dir.path + "/debug.txt"));
    {
        FdCapture capture(2, dir.path + "/stderr.txt");
        dstream << "WARNING: no factory for type=" << 7 << std::endl;
        dstream_no_stderr << "quiet" << std::endl;
    }
    log_set_debug_file("");
    EXPECT_EQ(readFile(dir.path + "/stderr.txt"), "Voxelheim: WARNING: no factory for type=7\n");
    EXPECT_EQ(readFile(dir.path + "/debug.txt"), "WARNING: no factory for type=7\nquiet\n");
}

// Returning true tells Irrlicht that the event is handled, which keeps its logger from printing;
// false lets input travel on.
TEST(MyEventReceiverEx, SwallowsTheLibraryLogOnly)
{
    MyEventReceiverEx receiver;
    irr::SEvent log{};
    log.EventType = irr::EET_LOG_TEXT_EVENT;
    log.LogEvent.Text = "text";
    log.LogEvent.Level = irr::ELL_ERROR;
    EXPECT_TRUE(receiver.OnEvent(log));
    irr::SEvent key{};
    key.EventType = irr::EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(receiver.OnEvent(key));
    irr::SEvent mouse{};
    mouse.EventType = irr::EET_MOUSE_INPUT_EVENT;
    EXPECT_FALSE(receiver.OnEvent(mouse));
}

TEST(MyEventReceiverEx, RealDeviceLogPrintsNothing)
{
    AppTempDir dir;
    const std::string outFile = dir.path + "/stdout.txt";
    MyEventReceiverEx receiver;
    {
        // The capture starts before the device is created, because Irrlicht logs its version
        // banner during creation. ELL_INFORMATION lets errors through, so any silence comes from
        // the receiver.
        FdCapture capture(1, outFile);
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.EventReceiver = &receiver;
        params.LoggingLevel = irr::ELL_INFORMATION;
        irr::IrrlichtDevice* device = irr::createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        device->getLogger()->log("should not be printed", irr::ELL_ERROR);
        device->drop();
    }
    EXPECT_EQ(readFile(outFile).find("should not be printed"), std::string::npos);
    EXPECT_EQ(readFile(outFile).find("Irrlicht Engine"), std::string::npos);

    // Without the receiver the same device does print: the check above means something.
    {
        // Reopening the same file truncates it, so only this device's output is searched below.
        FdCapture capture(1, outFile);
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_INFORMATION;
        irr::IrrlichtDevice* device = irr::createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        device->getLogger()->log("printed", irr::ELL_ERROR);
        device->drop();
    }
    EXPECT_NE(readFile(outFile).find("printed"), std::string::npos);
}

}  // namespace
