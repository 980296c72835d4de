#pragma once
// The entries of an editor window's navigation list, each a caption (Windows-1251 bytes)
// and an image index, kept in three plain arrays. A text of tens of thousands of rooms
// lists as many entries: the toolkit's item model held some hundreds of bytes for each.
// The caption is shown (display and edit roles), the image's icon beside it, and the
// index itself is the entry's data under TreeImageRole and Qt::UserRole (the combo box's
// item data), each set on its own as in the toolkit's model.
#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NavigationEntries : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    struct Entry {
        std::string Caption;
        int Image = -1;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The entries added after the last one, with one insertion.
    void Append(const std::vector<Entry>& entries);
    std::string_view Caption(int row) const;
    int Image(int row) const { return Images[size_t(row)]; }
    // The first entry captioned exactly caption, or -1.
    int Find(std::string_view caption) const;

private:
    size_t Start(int row) const { return row == 0 ? 0 : Ends[size_t(row) - 1]; }
    void SetCaption(int row, std::string_view caption);

    std::string Captions;         // every caption, one after another
    std::vector<std::uint32_t> Ends; // where each caption ends in Captions
    std::vector<int> Images;   // under TreeImageRole, -1 for none
    std::vector<int> UserData; // under Qt::UserRole, -1 for none
};
