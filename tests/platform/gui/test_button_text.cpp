// SPDX-License-Identifier: GPL-3.0-or-later
// A button label longer than the button's declared width is drawn whole in a smaller font
// instead of being cut at both ends; labels that fit keep the application's font.
#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"

namespace {

const ControlDecl kControls[] = {
    {1, CtrlKind::CommandButton, "Send MASTER header", 10, 10, 110, 28},
    {2, CtrlKind::CommandButton, "OK", 10, 50, 110, 28},
    {3, CtrlKind::ToggleButton, "LINEARISATION", 10, 90, 84, 26},
};
const PanelDecl kPanel = {1, "Buttons", 300, 200, nullptr, kControls, std::size(kControls)};

class ButtonText : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPanelResource("button-text", &kPanel, 1);
        panel_ = LoadPanel(0, "button-text", 1);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
    }
    void TearDown() override { DiscardPanel(panel_); }

    QPushButton* button(int control) const {
        return qobject_cast<QPushButton*>(Inspect_Control(panel_, control));
    }
    // The label's width against the room the style gives it inside the button's frame.
    static void expectLabelFits(QPushButton* b) {
        QStyleOptionButton option;
        option.initFrom(b);
        const int room =
            b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), room)
            << b->text().toStdString() << " at " << b->font().pointSizeF() << " pt";
    }
    int panel_ = 0;
};

TEST_F(ButtonText, LongLabels_AreDrawnWholeInASmallerFont) {
    for (int control : {1, 3}) {
        ASSERT_NE(button(control), nullptr);
        expectLabelFits(button(control));
        EXPECT_LT(button(control)->font().pointSizeF(), QApplication::font().pointSizeF());
    }
}

TEST_F(ButtonText, ShortLabel_KeepsTheApplicationFont) {
    ASSERT_NE(button(2), nullptr);
    EXPECT_EQ(button(2)->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(ButtonText, LabelChangedAtRunTime_IsFittedToo) {
    ASSERT_EQ(SetCtrlAttribute(panel_, 2, ATTR_LABEL_TEXT, "Write SLAVE table"), 0);
    expectLabelFits(button(2));
    EXPECT_LT(button(2)->font().pointSizeF(), QApplication::font().pointSizeF());
}

} // namespace
