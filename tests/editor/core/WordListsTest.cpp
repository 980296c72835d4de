#include "editor/core/WordLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<OutlineStep> Steps(size_t text, size_t rooms)
{
    std::vector<OutlineStep> steps;
    for (size_t k = 0; k < rooms; ++k) {
        OutlineStep step;
        step.Kind = k % 5 == 4 ? LandmarkKind::Function : LandmarkKind::Room;
        step.Item = "r" + std::to_string(text) + "_" + std::to_string(k);
        step.Insert = step.Item + "()";
        step.Keyword = step.Item;
        steps.push_back(step);
        if (k % 3 == 0) {
            OutlineStep other; // what the lists do not take
            other.Kind = LandmarkKind::Sort;
            other.Item = "no";
            steps.push_back(other);
        }
    }
    return steps;
}
} // namespace

TEST(LandmarkWordsIntake, TakesWhatEachTextGivesAndGrowsTheListsAFewTimesOnly)
{
    // Texts alike, a large first one then small ones, and ever larger ones.
    const std::vector<std::vector<size_t>> projects = {
        std::vector<size_t>(200, 100),
        [] { std::vector<size_t> r(200, 3); r[0] = 2000; return r; }(),
        [] { std::vector<size_t> r; for (size_t k = 0; k < 200; ++k) r.push_back(k * 3); return r; }(),
    };
    for (size_t p = 0; p < projects.size(); ++p) {
        WordLists one, intake, packed;
        one.ItemList = intake.ItemList = packed.ItemList = {"if", "then"};
        one.InsertList = intake.InsertList = packed.InsertList = {"if", "then"};
        LandmarkWordsIntake words(intake, projects[p].size() + 5); // media and skipped entries too
        LandmarkWordsIntake packedWords(packed, projects[p].size() + 5);
        size_t grown = 0;
        for (size_t t = 0; t < projects[p].size(); ++t) {
            std::vector<OutlineStep> a = Steps(t, projects[p][t]), b = a;
            packedWords.Take(PackLandmarkWords(a));
            TakeLandmarkWords(one, a);
            const size_t words0 = intake.ItemList.capacity(), bytes0 = intake.InsertList.ByteCapacity();
            words.Take(b);
            grown += intake.ItemList.capacity() != words0 || intake.InsertList.ByteCapacity() != bytes0;
        }
        EXPECT_EQ(intake.ItemList, one.ItemList) << p;
        EXPECT_EQ(intake.InsertList, one.InsertList) << p;
        EXPECT_EQ(intake.KeyWords.Items(), one.KeyWords.Items()) << p;
        // Taken packed, as the reading threads hand the words over, the same lists.
        EXPECT_EQ(packed.ItemList, one.ItemList) << p;
        EXPECT_EQ(packed.InsertList, one.InsertList) << p;
        EXPECT_TRUE(packed.KeyWords.HoldsExactly(*one.KeyWords.Snapshot())) << p;
        EXPECT_EQ(*packed.KeyWords.Snapshot(), *one.KeyWords.Snapshot()) << "in the same order";
        EXPECT_LE(grown, 6u) << p;
    }
}

TEST(LandmarkWordsIntake, GivesBackMostOfTheRoomGuessedForTextsThatDidNotCome)
{
    // Two texts of a project of two hundred (the rest media or unread): the lists were
    // grown for words that never came.
    WordLists one, intake;
    {
        LandmarkWordsIntake words(intake, 200);
        for (size_t t = 0; t < 2; ++t) {
            std::vector<OutlineStep> a = Steps(t, 100), b = a;
            TakeLandmarkWords(one, a);
            words.Take(PackLandmarkWords(b));
        }
        ASSERT_GT(intake.InsertList.ByteCapacity(), 4 * intake.InsertList.ByteCount());
    }
    EXPECT_EQ(intake.ItemList, one.ItemList);
    EXPECT_EQ(intake.InsertList, one.InsertList);
    // A quarter more room is kept, for the words that opening the texts adds again.
    for (const WordColumn* list : {&intake.ItemList, &intake.InsertList}) {
        EXPECT_GE(list->capacity(), list->size() + list->size() / 4);
        EXPECT_LE(list->capacity(), list->size() + list->size() / 2);
        EXPECT_GE(list->ByteCapacity(), list->ByteCount() + list->ByteCount() / 4);
        EXPECT_LE(list->ByteCapacity(), list->ByteCount() + list->ByteCount() / 2);
    }
}
