/*
 * Keeps two plain counters, one growing during the frame and one holding the total of the frame
 * ended last.
 */
#include "DrawCalls.h"

namespace irrext {

namespace {

unsigned s_thisFrame = 0;
unsigned s_lastFrame = 0;

} // namespace

void countDrawCall(unsigned calls)
{
    s_thisFrame += calls;
}

void endDrawCallFrame()
{
    s_lastFrame = s_thisFrame;
    s_thisFrame = 0;
}

unsigned drawCallsLastFrame()
{
    return s_lastFrame;
}

unsigned drawCallsThisFrame()
{
    return s_thisFrame;
}

} // namespace irrext
