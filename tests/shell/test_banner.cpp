// SPDX-License-Identifier: GPL-3.0-or-later
// The banner at the top of the main panel: our logo from the program's directory, and texts
// that keep clear of each other and of the logo.
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include "platform/ui_inspect.h"
#include "program_fixture.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

using Banner = ProgramTest;

QLabel* bannerText(const char* text) {
    for (QLabel* l : Inspect_Panel(pHandle)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == QString::fromLatin1(text))
            return l;
    return nullptr;
}

TEST_F(Banner, LogoComesFromTheProgramsDirectoryWhateverTheWorkingDirectory) {
    // Tests run in their build folder, not in the program's directory.
    auto* logo = qobject_cast<QLabel*>(Inspect_Control(pHandle, MAIN_LOGO));
    ASSERT_NE(logo, nullptr);
    const QPixmap pixmap = logo->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), logo->size()) << "the logo is drawn at the picture's own size";
    EXPECT_EQ(logo->pos(), QPoint(300, 8));
}

TEST_F(Banner, TextsShowWholeAndKeepClearOfEachOtherAndTheLogo) {
    const char* const texts[] = {"Velmark GmbH", szSoftName, szSoftVersion};
    QList<QRect> areas{Inspect_Control(pHandle, MAIN_LOGO)->geometry()};
    for (const char* t : texts) {
        QLabel* label = bannerText(t);
        ASSERT_NE(label, nullptr) << t;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << t << " is cut off";
        areas.append(label->geometry());
    }
    for (int i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 1340, 62).contains(areas[i])) << i;
        for (int j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].intersects(areas[j])) << i << " and " << j;
    }
}

} // namespace
