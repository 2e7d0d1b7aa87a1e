// SPDX-License-Identifier: GPL-3.0-or-later
// On a screen scaled above 100 % a picture control shows the image's double-resolution copy
// ("name@2x.ext") at the original's logical size, and the original when no fitting copy exists.
// Runs as its own CTest entry with QT_SCALE_FACTOR=2; elsewhere it skips itself.
#include <ostream>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"

namespace {

// The tests write a red original and, in some cases, a blue "@2x" copy, load the original into a
// picture control and look at the pixmap its label holds. The colour tells which file was used,
// and the logical size must be 40 x 20 either way. The panel is registered, loaded and displayed
// before each test and discarded after it.
const ControlDecl kControls[] = {{1, CtrlKind::Picture, "Logo", 10, 10, 40, 20}};
const PanelDecl kPanel = {1, "Pictures", 200, 100, nullptr, kControls, 1};

struct Case {
    const char* name;
    QSize copySize; // empty: no @2x file
    bool copyShown;
};

// GoogleTest finds this overload by its name and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PictureScaling : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs; panel_ is then 0 and
        // nothing is discarded.
        if (qApp->devicePixelRatio() <= 1.0)
            GTEST_SKIP() << "needs QT_SCALE_FACTOR above 1";
        RegisterPanelResource("picture-scaling", &kPanel, 1);
        panel_ = LoadPanel(0, "picture-scaling", 1);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
    }
    void TearDown() override {
        if (panel_ > 0)
            DiscardPanel(panel_);
    }
    // Returns the full path, which the control is given for the original; the copy is found only
    // through its name beside it.
    QString writeImage(const char* name, QSize size, Qt::GlobalColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "BMP")) << name;
        return path;
    }
    QTemporaryDir dir_;
    int panel_ = 0;
};

TEST_P(PictureScaling, DisplayImageFile_ScaledScreen_PrefersFittingDoubleResolutionCopy) {
    const Case& c = GetParam();
    const QString original = writeImage("logo.bmp", QSize(40, 20), Qt::red);
    if (!c.copySize.isEmpty())
        writeImage("logo@2x.bmp", c.copySize, Qt::blue);

    ASSERT_EQ(DisplayImageFile(panel_, 1, original.toLatin1().constData()), 0);

    auto* label = qobject_cast<QLabel*>(Inspect_Control(panel_, 1));
    ASSERT_NE(label, nullptr);
    const QPixmap shown = label->pixmap();
    // An 80 x 40 copy at pixel ratio 2 is also 40 x 20 in logical units, so this check alone can't
    // tell the two files apart.
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(40, 20)) << c.name;
    EXPECT_EQ(shown.toImage().pixelColor(0, 0), c.copyShown ? QColor(Qt::blue) : QColor(Qt::red))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Copies, PictureScaling,
                         ::testing::Values(Case{"copy at twice the size", QSize(80, 40), true},
                                           Case{"copy of another size", QSize(60, 30), false},
                                           Case{"no copy", QSize(), false}),
                         [](const auto& info) {
                             // Test names may not hold spaces, so the case names can't serve. The
                             // index keeps the two NotShown cases distinct: Shown0, NotShown1,
                             // NotShown2.
                             return std::string(info.param.copyShown ? "Shown" : "NotShown") +
                                    std::to_string(info.index);
                         });

} // namespace
