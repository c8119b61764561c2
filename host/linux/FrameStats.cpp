/*
 * Collects frame periods and busy times in two parallel vectors and reduces them to a summary on
 * demand. The summary sorts a copy, so it can be asked for at any time without disturbing what is
 * recorded. The per-frame file is optional: without open() the numbers are still collected.
 */
#include "FrameStats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    // The rank counts from 1: with 10 values q 0.95 gives ceil(9.5) = 10, so index 9. Clamping it
    // to 1..size keeps the index inside the vector.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

} // namespace

FrameStats::~FrameStats()
{
    close();
}

bool FrameStats::open(const std::string& path, std::string& error)
{
    close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the frame statistics " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fputs("# frame period_ms busy_ms\n", m_file);
    return true;
}

void FrameStats::frame(double start, double busy)
{
    ++m_count;
    double period = 0;
    if (m_started) {
        period = start - m_lastStart;
        // Both vectors grow together, so they stay equal in length. The first frame is left out
        // here but still gets its line in the file, with period 0.
        m_periods.push_back(period);
        m_busy.push_back(busy);
    }
    m_started = true;
    m_lastStart = start;
    if (m_file)
        std::fprintf(m_file, "%ld %.3f %.3f\n", m_count, period * 1000.0, busy * 1000.0);
}

FrameStats::Summary FrameStats::summary() const
{
    Summary s;
    s.frames = static_cast<long>(m_periods.size());
    if (m_periods.empty())
        return s;
    std::vector<double> sorted = m_periods;
    std::sort(sorted.begin(), sorted.end());
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    s.meanFps = total > 0 ? static_cast<double>(sorted.size()) / total : 0;
    s.p50Ms = percentile(sorted, 0.50) * 1000.0;
    s.p95Ms = percentile(sorted, 0.95) * 1000.0;
    s.p99Ms = percentile(sorted, 0.99) * 1000.0;
    s.longestMs = sorted.back() * 1000.0;
    // Strictly over: a period of exactly 0.050 s is not counted.
    s.over50 = static_cast<long>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 0.050));
    s.meanBusyMs = std::accumulate(m_busy.begin(), m_busy.end(), 0.0) / static_cast<double>(m_busy.size()) * 1000.0;
    return s;
}

std::string FrameStats::summaryLine() const
{
    const Summary s = summary();
    char line[256];
    std::snprintf(line, sizeof line,
                  "%ld frames, %.1f fps, p50 %.1f ms, p95 %.1f ms, p99 %.1f ms, longest %.1f ms, %ld over 50 ms, "
                  "mean busy %.1f ms",
                  s.frames, s.meanFps, s.p50Ms, s.p95Ms, s.p99Ms, s.longestMs, s.over50, s.meanBusyMs);
    return line;
}

void FrameStats::restart()
{
    // Written before the vectors are emptied. The last start is kept, so the next frame still gets
    // a period, measured across the restart.
    if (m_file)
        std::fprintf(m_file, "# %s\n", summaryLine().c_str());
    m_periods.clear();
    m_busy.clear();
}

void FrameStats::close()
{
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
}
