/*
 * Keeps one record a line with its fold depths and scanner end state, and turns a record into a
 * fold level. A line's depths go in first; Settle then carries the floors upward and reports the
 * levels, so a level read between the two still rests on the old floor. Inserting or erasing lines
 * shifts the records without settling anything.
 */
#include "editor/core/FoldMatching.h"

void FoldMatcher::Insert(size_t at, size_t count)
{
    Records.insert(Records.begin() + long(std::min(at, Records.size())), count, Record());
}

void FoldMatcher::Erase(size_t at, size_t count)
{
    at = std::min(at, Records.size());
    Records.erase(Records.begin() + long(at), Records.begin() + long(std::min(at + count, Records.size())));
}

// Floor, Header, Ended and State are left alone; SetEnd relies on this.
void FoldMatcher::Set(size_t line, const LineFold& fold)
{
    Record& r = Records[line];
    r.Before = std::uint64_t(fold.Before);
    r.Lowest = std::uint64_t(fold.Lowest);
    r.After = std::uint64_t(fold.After());
    r.InComment = (fold.Carry & FoldCarry::InCommentFlag) != 0;
}

bool FoldMatcher::SetEnd(size_t line, int state, const LineFold& fold)
{
    Record& r = Records[line];
    // Copied before Set writes through the same record, or the comparison below would find no
    // difference.
    const Record was = r;
    Set(line, fold);
    r.Ended = 1;
    // Block 5 with level 2 is kept as 5 + (2 << 3) = 21; EndState undoes this.
    r.State = std::uint64_t((state & LuaScanState::BlockMask) | ((state >> LuaScanState::LevelShift) << 3));
    return r.Before != was.Before || r.Lowest != was.Lowest || r.After != was.After
        || r.InComment != was.InComment || !was.Ended || r.State != was.State;
}

int FoldMatcher::EndState(size_t line) const
{
    const Record& r = Records[line];
    return r.Ended ? int((r.State & 7) | ((r.State >> 3) << LuaScanState::LevelShift)) : NoEnd;
}

int FoldMatcher::EndCarry(size_t line) const
{
    const Record& r = Records[line];
    return r.Ended ? int(r.After) | (r.InComment ? FoldCarry::InCommentFlag : 0) : NoEnd;
}

int FoldMatcher::LevelOf(const Record& r)
{
    LineFold fold;
    fold.Before = r.Before;
    fold.Lowest = r.Lowest;
    fold.Carry = r.After;
    return FoldLevelOf(fold, r.Floor);
}

std::vector<int> MatchedFoldLevels(const std::vector<LineFold>& folds)
{
    FoldMatcher matcher;
    matcher.Reset(folds.size());
    for (size_t line = 0; line < folds.size(); ++line)
        matcher.Set(line, folds[line]);
    std::vector<int> levels(folds.size(), FoldLevelBase);
    // Settling the whole range gives each line one call, so no level stays at the base by default.
    if (!folds.empty())
        matcher.Settle(0, folds.size() - 1, [&](size_t line, int level, bool) {
            levels[line] = level;
            return true;
        });
    return levels;
}
