/*
 * Packs outline steps into parallel columns of captions, line numbers and name lengths, and puts a
 * step together again when it is read. push_back and Append grow the columns together and keep the
 * count of rooms in step with them. Lines must be added in ascending order, because FirstAtOrBelow
 * finds its place by binary search.
 */
#include "editor/core/LandmarkSteps.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Kept for the whole run, because InsertHead gives out a view into it.
const std::string kRoomInsertHead = RoomDisplayText(std::string());
} // namespace

std::string_view LandmarkSteps::Step::InsertHead() const
{
    return Kind == LandmarkKind::Room ? std::string_view(kRoomInsertHead) : std::string_view();
}

LandmarkSteps::Step LandmarkSteps::operator[](size_t i) const
{
    Step step;
    step.Line = Lines[i];
    step.Caption = Captions[i];
    if (NameLengths[i] == 0) {
        step.Kind = LandmarkKind::Room;
        step.Name = step.Caption;
    } else {
        step.Kind = LandmarkKind::Function;
        step.Name = step.Caption.substr(0, NameLengths[i]);
    }
    return step;
}

void LandmarkSteps::push_back(const OutlineStep& step)
{
    if (step.Kind != LandmarkKind::Room && step.Kind != LandmarkKind::Function)
        return;
    // Checked before a column grows, so that this throw leaves them all equally long.
    if (step.Line > UINT32_MAX)
        throw std::length_error("В тексте больше 4 294 967 295 строк");
    Captions.push_back(step.Caption);
    Lines.push_back(std::uint32_t(step.Line));
    // A function always has a name: DefinesNamedFunction asks for one.
    NameLengths.push_back(step.Kind == LandmarkKind::Room ? 0 : std::uint16_t(step.Item.size()));
    if (step.Kind == LandmarkKind::Room)
        ++Rooms;
}

void LandmarkSteps::Append(const LandmarkSteps& other, size_t from, size_t to, size_t shift)
{
    if (from >= to)
        return;
    Captions.Append(other.Captions, from, to);
    Lines.reserve(Lines.size() + (to - from));
    for (size_t i = from; i < to; ++i)
        Lines.push_back(std::uint32_t(other.Lines[i] + shift));
    NameLengths.insert(NameLengths.end(), other.NameLengths.begin() + long(from), other.NameLengths.begin() + long(to));
    Rooms += size_t(std::count(other.NameLengths.begin() + long(from), other.NameLengths.begin() + long(to), 0));
}

size_t LandmarkSteps::FirstAtOrBelow(size_t line) const
{
    // No kept line is so large, and the cast below would wrap it to a small one.
    if (line > UINT32_MAX)
        return size();
    return size_t(std::lower_bound(Lines.begin(), Lines.end(), std::uint32_t(line)) - Lines.begin());
}

void LandmarkSteps::reserve(size_t steps, size_t captionBytes)
{
    Captions.reserve(steps, captionBytes);
    Lines.reserve(steps);
    NameLengths.reserve(steps);
}

void LandmarkSteps::ShrinkToFit()
{
    Captions.ShrinkToFit();
    Lines.shrink_to_fit();
    NameLengths.shrink_to_fit();
}

void AppendLandmarks(const TextLines& lines, size_t begin, size_t end, LandmarkSteps& steps)
{
    // Some 150 KB of steps as strings at most, for a slice of ordinary script lines.
    constexpr size_t kSlice = 16384;
    // The last stride is cut to what is left, so from stops exactly at end: 20,000 lines go as [0,
    // 16384) and [16384, 20000).
    for (size_t from = begin; from < end; from += std::min(kSlice, end - from))
        for (const OutlineStep& step : ScanLandmarks(lines, from, std::min(end, from + kSlice)))
            steps.push_back(step);
}
