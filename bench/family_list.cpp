// Cost of the family list's refill over 5,000 families:
//
// - BM_FamilyList: the list's search ("5" in the name, the chief's name or the introduction)
//   over the saved FAMILY_LIST, its level sort (level down, activity down) and the texts of
//   the first 6 rows (chief, level, introduction, name, members), against a plain vector of
//   the same families searched and sorted by the same rules, making the same texts.
//   Counters: "ratio" (goal at most 1.3), "screen_us", "direct_us".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PairTiming.h"

#include "app/core/VxSafeFormat.h"
#include "family/VxUIFamilyList.h"

#include "packet_toclient.pb.h"

namespace {

constexpr int kFamilies = 5000;
constexpr int kRows = 6;
const char* const kSearch = "5";

struct Row {
    std::string chief, lv, intro, name, members;
};

struct Families {
    proto::PROTO_TOCLIENT_FAMILY_LIST saved;
    struct Plain {
        int fid, lv, num, maxnum, acttime;
        std::string name, mastername, intro;
    };
    std::vector<Plain> plain;
    std::vector<Row> rows;

    Families()
    {
        for (int i = 0; i < kFamilies; ++i) {
            auto* f = saved.add_familylist();
            f->set_fid(i + 1);
            f->set_name("Family " + std::to_string(i));
            f->set_mastername("Chief " + std::to_string(i * 7 % 1000));
            f->set_intro(i % 3 == 0 ? "Builders of towers and bridges by the lake" : "We dig");
            f->set_lv(1 + i % 10);
            f->set_num(i % 20);
            f->set_maxnum(20);
            f->set_acttime(i * 37 % 5000);
            plain.push_back({f->fid(), f->lv(), f->num(), f->maxnum(), f->acttime(), f->name(), f->mastername(),
                             f->intro()});
        }
    }

    void fill(int lv, int num, int maxnum, const std::string& chief, const std::string& intro, const std::string& name)
    {
        rows.push_back({chief, std::to_string(lv), intro, name, formatPrintf("%d/%d", {num, maxnum})});
    }

    void screenPass()
    {
        rows.clear();
        auto families = VxUIFamilyList::filtered(saved, kSearch);
        VxUIFamilyList::sortFamilyList(families, 1);
        for (size_t i = 0; i < families.size() && i < static_cast<size_t>(kRows); ++i) {
            const auto& f = *families[i];
            fill(f.lv(), f.num(), f.maxnum(), f.mastername(), f.intro(), f.name());
        }
        benchmark::DoNotOptimize(rows.data());
    }

    void directPass()
    {
        rows.clear();
        std::vector<const Plain*> hits;
        for (const Plain& f : plain)
            if (f.name.find(kSearch) != std::string::npos || f.mastername.find(kSearch) != std::string::npos ||
                f.intro.find(kSearch) != std::string::npos)
                hits.push_back(&f);
        std::sort(hits.begin(), hits.end(), [](const Plain* a, const Plain* b) {
            if (a->lv != b->lv)
                return a->lv > b->lv;
            return a->acttime > b->acttime;
        });
        for (size_t i = 0; i < hits.size() && i < static_cast<size_t>(kRows); ++i)
            fill(hits[i]->lv, hits[i]->num, hits[i]->maxnum, hits[i]->mastername, hits[i]->intro, hits[i]->name);
        benchmark::DoNotOptimize(rows.data());
    }
};

void BM_FamilyList(benchmark::State& state)
{
    static Families families;
    // Both passes must make the same rows.
    families.screenPass();
    const std::vector<Row> screen = families.rows;
    families.directPass();
    const bool same = screen.size() == families.rows.size() &&
                      std::equal(screen.begin(), screen.end(), families.rows.begin(), [](const Row& a, const Row& b) {
                          return a.name == b.name && a.members == b.members;
                      });
    if (!same || screen.size() != static_cast<size_t>(kRows)) {
        state.SkipWithError("the two passes made different rows");
        return;
    }
    benchpair::timeAgainst(state, "screen_us", [] { families.screenPass(); }, "direct_us",
                           [] { families.directPass(); });
}

BENCHMARK(BM_FamilyList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
