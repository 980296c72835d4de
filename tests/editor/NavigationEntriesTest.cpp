/*
 * Drives two combo boxes, one on the toolkit's default model and one on NavigationEntries, through
 * the same pseudo-random edits and compares a text snapshot of both after each step. The default
 * model serves as the reference, so no expected values are written out.
 */
#include "editor/NavigationEntries.h"

#include "editor/Outline.h"
#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// Everything a list shows and gives of its entries, and which one is selected.
std::string Seen(const QComboBox& box)
{
    // With nothing selected currentIndex() is -1, so an empty list reads "-1:".
    std::string s = std::to_string(box.currentIndex()) + ":";
    for (int i = 0; i < box.count(); ++i)
        s += " " + QStringToWin1251(box.itemText(i)) + "/" + std::to_string(NavigationImage(&box, i)) + "/"
            + box.itemData(i).toString().toStdString() + (box.itemIcon(i).isNull() ? "/-" : "/icon");
    return s;
}
} // namespace

// The editor window's own entries against the toolkit's item model, over the same
// generated additions, insertions, renamings, removals, selections and clearings.
TEST(NavigationEntries, TheListReadsAsWithTheToolkitsModel)
{
    QComboBox standard, own;
    own.setModel(new NavigationEntries(&own));
    const std::string captions[] = {"Начало", "func()", "", "\x98\xff", "Конец комнаты", "Начало"};
    // The fixed seed repeats the same sequence on every run, so a reported step number can be
    // reproduced.
    std::mt19937 random(3);
    for (int step = 0; step < 600; ++step) {
        const std::string caption = captions[random() % std::size(captions)];
        const int image = int(random() % 2) == 0 ? imgRoom : imgFunction;
        const int count = standard.count();
        // An existing row, 0 to count - 1; on an empty list it is 0, so renaming and removing are
        // also tried where no row exists.
        const int at = count == 0 ? 0 : int(random() % unsigned(count));
        switch (random() % 7) {
        case 0:
        case 1:
            AddNavigationEntry(&standard, caption, image);
            AddNavigationEntry(&own, caption, image);
            break;
        case 2:
            for (QComboBox* box : {&standard, &own})
                box->insertItem(at, TreeIcon(image), Win1251ToQString(caption), image);
            break;
        case 3:
            for (QComboBox* box : {&standard, &own})
                box->setItemText(at, Win1251ToQString(caption));
            break;
        case 4:
            for (QComboBox* box : {&standard, &own})
                box->removeItem(at);
            break;
        case 5:
            SelectNavigationEntry(&standard, caption);
            SelectNavigationEntry(&own, caption);
            break;
        case 6:
            // Clearing comes up in about 1 of 56 steps (1/7 times 1/8), which lets the lists grow
            // in between.
            if (random() % 8 == 0) {
                standard.clear();
                own.clear();
            }
            break;
        }
        // Stops at the first difference, as later steps would start from unequal lists.
        ASSERT_EQ(Seen(own), Seen(standard)) << "step " << step;
    }
}
