// The "Set COM Baud Rates" dialog: its rows, the rates it stores by port number, a cell that is
// not a number, and (with TONVALE_SCREENSHOT set) a picture of it with two ports.
#include "engine/ui/set_baud_rates_form.h"
#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

class SetBaudRatesForm : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "engine_ui_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
    std::string ini = std::string(std::getenv("HOME")) + "/Tonvale.ini";
    std::vector<TComPortData> ports = {{1, 9600}, {3, 31250}};
    test::ScriptedUi ui;

    QComboBox* Pick(engine::TSetBaudRatesForm& form, int row) {
        return qobject_cast<QComboBox*>(form.ValueListEditor1->cellWidget(row, 1));
    }
};

TEST_F(SetBaudRatesForm, ListsThePortsAndStoresTheRatesByPortNumber) {
    engine::TSetBaudRatesForm form(ports, ini);
    EXPECT_EQ(form.windowTitle(), "Set COM Baud Rates");
    EXPECT_EQ(form.btnClose->text(), "Close");
    form.show();
    ASSERT_EQ(form.ValueListEditor1->rowCount(), 2);
    EXPECT_EQ(form.ValueListEditor1->item(0, 0)->text(), "COM1");
    EXPECT_EQ(form.ValueListEditor1->item(1, 0)->text(), "COM3");
    EXPECT_EQ(form.ValueListEditor1->currentRow(), 0);
    ASSERT_TRUE(Pick(form, 0) && Pick(form, 1));
    EXPECT_EQ(Pick(form, 0)->currentText(), "9600");
    EXPECT_EQ(Pick(form, 1)->currentText(), "31250");
    EXPECT_EQ(Pick(form, 0)->count(), 3);
    EXPECT_EQ(Pick(form, 0)->itemText(2), "115200");

    Pick(form, 0)->setCurrentIndex(2);
    Pick(form, 1)->setEditText("fast"); // refused: the old rate stays
    form.btnClose->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ports[0].BaudRate, 115200);
    EXPECT_EQ(ports[1].BaudRate, 31250);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "'fast' is not a valid baud rate for COM3.");
    const MemIniFile stored(ini);
    EXPECT_EQ(stored.ReadInteger("COM Baud Rates", "1", 0), 115200);
    EXPECT_EQ(stored.ReadInteger("COM Baud Rates", "3", 0), 31250);
    EXPECT_TRUE(stored.ReadString("COM Baud Rates", "0", "").empty());
}

// Run under xvfb-run with TONVALE_SCREENSHOT=<file.png> (and QT_QPA_PLATFORM=xcb) to look.
TEST_F(SetBaudRatesForm, Screenshot) {
    const char* file = std::getenv("TONVALE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "TONVALE_SCREENSHOT not set";
    engine::TSetBaudRatesForm form(ports, ini);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(file));
}

} // namespace
} // namespace tv
