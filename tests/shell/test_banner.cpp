// SPDX-License-Identifier: GPL-3.0-or-later
// The banner at the top of the main panel: our logo from the program's directory, and texts
// that keep clear of each other and of the logo.
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using Banner = ProgramTest;

// Finds a banner text by its exact wording among the labels that are direct children of the main
// panel; deeper labels are not looked at. The result is null when no label matches, so callers
// assert on it before they use it.
QLabel* bannerText(const char* text) {
    for (QLabel* l :
         Inspect_Panel(panelHandles().pHandle)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == QString::fromLatin1(text))
            return l;
    return nullptr;
}

TEST_F(Banner, LogoComesFromTheProgramsDirectoryWhateverTheWorkingDirectory) {
    // Tests run in their build folder, not in the program's directory.
    auto* logo = qobject_cast<QLabel*>(Inspect_Control(panelHandles().pHandle, MAIN_LOGO));
    ASSERT_NE(logo, nullptr);
    const QPixmap pixmap = logo->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), logo->size()) << "the logo is drawn at the picture's own size";
    EXPECT_EQ(logo->pos(), QPoint(300, 8));
}

TEST_F(Banner, TextsShowWholeAndKeepClearOfEachOtherAndTheLogo) {
    const char* const texts[] = {"Velmark GmbH", programFiles().szSoftName,
                                 programFiles().szSoftVersion};
    // The logo goes in first, so in the failure messages below index 0 is the logo and 1 to 3 are
    // the texts in the order of the array.
    QList<QRect> areas{Inspect_Control(panelHandles().pHandle, MAIN_LOGO)->geometry()};
    for (const char* t : texts) {
        QLabel* label = bannerText(t);
        ASSERT_NE(label, nullptr) << t;
        // The advance is measured with the label's own font, so the check still holds its meaning
        // if the font changes.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << t << " is cut off";
        areas.append(label->geometry());
    }
    for (int i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 1340, 62).contains(areas[i])) << i;
        // Starting at i + 1 takes each pair once and keeps a rectangle from being compared with
        // itself, which would count as an overlap. Four areas give six pairs.
        for (int j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].intersects(areas[j])) << i << " and " << j;
    }
}

// The banner's blue band and its five white texts, each at its place and size.
TEST_F(Banner, TextsTakeTheirPlacesSizesAndColoursOnTheBlueBand) {
    constexpr int BLUE = 0x0080FF;
    // The start value differs from BLUE, so a read that leaves it untouched fails the comparison.
    int band = -1;
    GetCtrlAttribute(panelHandles().pHandle, MAIN_DECORATION, ATTR_FRAME_COLOR, &band);
    EXPECT_EQ(band, BLUE);
    const struct {
        const char* text;
        int left, top, size;
    } rows[] = {{"Velmark GmbH", 15, 9, 11},
                {"Phone +49 (0) 0000 0000-0", 15, 24, 11},
                {"www.velmark.example", 15, 39, 11},
                {programFiles().szSoftName, 300, 32, 18},
                {programFiles().szSoftVersion, 480, 38, 11}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        QLabel* label = bannerText(r.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), QPoint(r.left, r.top));
        // pixelSize() is -1 for a font that was set in points, so this also demands a font set in
        // pixels.
        EXPECT_EQ(label->font().pixelSize(), r.size);
        // QColor ignores the alpha bits of a QRgb and makes the colour opaque, so 0x0080FF without
        // alpha compares equal to the solid blue.
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(QRgb(BLUE)));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(label->autoFillBackground()) << "the text sits on its own blue ground";
    }
}

} // namespace
