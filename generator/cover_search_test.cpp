// Properties of the cover search on a pool of its own candidates cut to the smaller loads and
// the two largest: it adds no load that reaches nothing new, reaches every cell the pool can,
// takes a large load only for a cell no small load of the pool reaches, and is deterministic.
#include "generator/cover_search.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace haul_generator {
namespace {

using load_rules::Load;

std::vector<Load> smallPool() {
    std::vector<Load> pool;
    for (const Load& load : candidatePool()) {
        if (load.n <= 300 || load.n >= 99999) pool.push_back(load);
    }
    return pool;
}

// The cheapest cost of a load that reaches each cell, among `loads`.
std::map<std::string, LoadCost> cheapestReach(const std::vector<Load>& loads) {
    std::map<std::string, LoadCost> cheapest;
    for (const Load& load : loads) {
        for (const std::string& cell : load_rules::coverageOf(load)) {
            auto [it, inserted] = cheapest.emplace(cell, costOf(load));
            if (!inserted && costOf(load) < it->second) it->second = costOf(load);
        }
    }
    return cheapest;
}

class CoverSearch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        pool_ = new std::vector<Load>(smallPool());
        existing_ = new std::vector<Load>{{1, 2, 1}, {52, 37, 3}, {100000, 1000, 999}};
        cover_ = new Cover(cheapestCover(*existing_, *pool_));
    }
    static void TearDownTestSuite() {
        delete cover_;
        delete existing_;
        delete pool_;
    }
    static std::vector<Load>* pool_;
    static std::vector<Load>* existing_;
    static Cover* cover_;
};
std::vector<Load>* CoverSearch::pool_ = nullptr;
std::vector<Load>* CoverSearch::existing_ = nullptr;
Cover* CoverSearch::cover_ = nullptr;

TEST_F(CoverSearch, AddsOnlyLoadsThatReachSomethingNew) {
    ASSERT_FALSE(cover_->added.empty());
    std::set<std::string> reached;
    for (const Load& load : *existing_) {
        for (const std::string& cell : load_rules::coverageOf(load)) reached.insert(cell);
    }
    for (const Load& load : cover_->added) {
        bool reachesNew = false;
        for (const std::string& cell : load_rules::coverageOf(load))
            reachesNew = reached.insert(cell).second || reachesNew;
        EXPECT_TRUE(reachesNew) << load.n << " " << load.b << " " << load.t;
    }
}

TEST_F(CoverSearch, ReachesEveryRequiredCellThePoolReachesAtItsCheapest) {
    std::vector<Load> covered = *existing_;
    covered.insert(covered.end(), cover_->added.begin(), cover_->added.end());
    const std::map<std::string, LoadCost> byPool = cheapestReach(*pool_);
    const std::map<std::string, LoadCost> bySet = cheapestReach(covered);
    const std::set<std::string> unreachable(cover_->unreachable.begin(),
                                            cover_->unreachable.end());
    for (const std::string& cell : load_rules::requiredCoverage()) {
        const auto pool = byPool.find(cell);
        const auto set = bySet.find(cell);
        if (pool == byPool.end()) {
            EXPECT_TRUE(set != bySet.end() || unreachable.count(cell) == 1) << cell;
            continue;
        }
        ASSERT_NE(set, bySet.end()) << "the cover leaves " << cell << " unreached";
        EXPECT_LE(set->second, pool->second) << cell << " is reached only by large loads";
        EXPECT_EQ(unreachable.count(cell), 0u) << cell;
    }
}

TEST_F(CoverSearch, IsTheSameEachRunAndAddsNothingToItsOwnResult) {
    const Cover again = cheapestCover(*existing_, *pool_);
    ASSERT_EQ(again.added.size(), cover_->added.size());
    for (std::size_t i = 0; i < again.added.size(); ++i) {
        EXPECT_EQ(again.added[i].n, cover_->added[i].n) << i;
        EXPECT_EQ(again.added[i].b, cover_->added[i].b) << i;
        EXPECT_EQ(again.added[i].t, cover_->added[i].t) << i;
    }
    std::vector<Load> covered = *existing_;
    covered.insert(covered.end(), cover_->added.begin(), cover_->added.end());
    EXPECT_TRUE(cheapestCover(covered, *pool_).added.empty());
}

// A cell that no small load reaches is taken with a large one; one a small load reaches is not.
TEST(CoverSearchChoice, TakesALargeLoadOnlyWhereNoSmallOneServes) {
    const std::vector<Load> pool = {{100000, 14, 1}, {63, 14, 1}, {100000, 13, 1}};
    const Cover cover = cheapestCover({}, pool);
    ASSERT_EQ(cover.added.size(), 3u);
    EXPECT_EQ(cover.added[0].n, 63);  // small first, although the large loads reach more
    for (std::size_t i = 1; i < cover.added.size(); ++i) EXPECT_EQ(cover.added[i].n, 100000);
}

}  // namespace
}  // namespace haul_generator
