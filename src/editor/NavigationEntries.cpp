/*
 * A flat list model that keeps its captions end to end in one string instead of a string per row.
 * Ends holds the offset just past each row's caption, and a caption starts where the previous one
 * ends. Ends, Images and UserData run in parallel, one element per row, so whatever adds or
 * removes rows must change all three, and whatever changes the length of a caption must shift the
 * ends after it. In Images and UserData, -1 stands for no value.
 */
#include "editor/NavigationEntries.h"

#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <algorithm>

int NavigationEntries::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Ends.size());
}

// The view points into Captions, so it must not be kept across a change of the list.
std::string_view NavigationEntries::Caption(int row) const
{
    const size_t start = Start(row);
    return std::string_view(Captions).substr(start, Ends[size_t(row)] - start);
}

int NavigationEntries::Find(std::string_view caption) const
{
    // With duplicate captions the first row wins.
    for (int row = 0; row < int(Ends.size()); ++row)
        if (Caption(row) == caption)
            return row;
    return -1;
}

QVariant NavigationEntries::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(Ends.size()) || index.column() != 0)
        return QVariant();
    const int image = Images[size_t(index.row())], user = UserData[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Win1251ToQString(std::string(Caption(index.row())));
    case Qt::DecorationRole:
        // The row's image comes first, its user number is the fallback, and with neither there is
        // no icon.
        return image >= 0 ? QVariant(TreeIcon(image)) : user >= 0 ? QVariant(TreeIcon(user)) : QVariant();
    case Qt::UserRole:
        return user >= 0 ? QVariant(user) : QVariant();
    case TreeImageRole:
        return image >= 0 ? QVariant(image) : QVariant();
    default:
        return QVariant();
    }
}

bool NavigationEntries::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(Ends.size()) || index.column() != 0)
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        SetCaption(index.row(), QStringToWin1251(value.toString()));
        break;
    case Qt::DecorationRole:
        return true; // the icon is the image's
    case Qt::UserRole:
        UserData[size_t(index.row())] = value.isValid() ? value.toInt() : -1;
        break;
    case TreeImageRole:
        Images[size_t(index.row())] = value.isValid() ? value.toInt() : -1;
        break;
    default:
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags NavigationEntries::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool NavigationEntries::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > int(Ends.size()) || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // New rows are empty captions, each ending where it starts. With ends 3, 7, two rows put in at
    // row 1 give 3, 3, 3, 7; no text is added, so later ends stay right.
    Ends.insert(Ends.begin() + row, size_t(count), std::uint32_t(Start(row)));
    Images.insert(Images.begin() + row, size_t(count), -1);
    UserData.insert(UserData.begin() + row, size_t(count), -1);
    endInsertRows();
    return true;
}

bool NavigationEntries::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > int(Ends.size()))
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    const size_t from = Start(row), to = Ends[size_t(row + count - 1)];
    Captions.erase(from, to - from);
    Ends.erase(Ends.begin() + row, Ends.begin() + row + count);
    // The rows that moved up still count the erased text. Captions ab, cde, f have ends 2, 5, 6;
    // removing row 1 leaves 2, 6, and taking off 3 gives 2, 3.
    for (size_t i = size_t(row); i < Ends.size(); ++i)
        Ends[i] -= std::uint32_t(to - from);
    Images.erase(Images.begin() + row, Images.begin() + row + count);
    UserData.erase(UserData.begin() + row, UserData.begin() + row + count);
    if (Ends.empty()) {
        // A list emptied to be filled again does not keep the room of the one before.
        std::string().swap(Captions);
        std::vector<std::uint32_t>().swap(Ends);
        std::vector<int>().swap(Images);
        std::vector<int>().swap(UserData);
    }
    endRemoveRows();
    return true;
}

void NavigationEntries::SetCaption(int row, std::string_view caption)
{
    const size_t start = Start(row), end = Ends[size_t(row)];
    Captions.replace(start, end - start, caption);
    // Signed, as a shorter caption moves the ends back: with ends 2, 5, 6, a one-letter caption in
    // row 1 shifts by -2 to 2, 3, 4. The row's own end moves too, so the loop starts at it.
    const std::int64_t shift = std::int64_t(caption.size()) - std::int64_t(end - start);
    for (size_t i = size_t(row); i < Ends.size(); ++i)
        Ends[i] = std::uint32_t(std::int64_t(Ends[i]) + shift);
}

void NavigationEntries::Append(const std::vector<Entry>& entries)
{
    // Qt's insert notice needs a last row not before the first, which an empty batch cannot give.
    if (entries.empty())
        return;
    const int first = int(Ends.size());
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    // The total length is summed first so that the string grows at most once.
    size_t bytes = Captions.size();
    for (const Entry& entry : entries)
        bytes += entry.Caption.size();
    Captions.reserve(bytes);
    Ends.reserve(Ends.size() + entries.size());
    Images.reserve(Images.size() + entries.size());
    UserData.reserve(UserData.size() + entries.size());
    for (const Entry& entry : entries) {
        Captions += entry.Caption;
        Ends.push_back(std::uint32_t(Captions.size()));
        Images.push_back(entry.Image);
        // The image doubles as the user number, so both roles answer with it until one is set
        // separately.
        UserData.push_back(entry.Image);
    }
    endInsertRows();
}
