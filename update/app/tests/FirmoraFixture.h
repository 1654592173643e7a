/*
 * Adds what the tool's window tests share to RecorderFixture: a working folder with the built
 * language files linked in, and the emulated recorder's address. It also provides helpers that
 * find buttons and fields by object name, click them, and answer modal dialogs from a timer.
 */
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "tests/support/MessageBoxAnswers.h"
#include "update/core/tests/RecorderFixture.h"

// The update tool's folder (with the built language files) beside the emulated recorder, and
// the message boxes answered.
class FirmoraFixture : public RecorderFixture {
protected:
    FirmoraFixture() {
        // The language folder is linked rather than copied; the link throws if the target name
        // already exists in the folder.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SUITE_TREE_DIR) / "ClientSoftware" / "language",
            folder_.Path() / "language");
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(emulator_.Port(0)); }
    std::string Folder() const { return folder_.Path().string(); }

    // Runs `act` on the next modal dialog, once it is shown.
    static void WhenModal(std::function<void(QWidget*)> act) {
        // Checks every 10 ms and re-arms itself until a visible modal widget exists, so it keeps
        // polling for as long as no dialog appears.
        QTimer::singleShot(10, [act = std::move(act)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                act(modal);
            } else {
                WhenModal(act);
            }
        });
    }
    static void Click(QWidget* window, const char* name) {
        QPushButton* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed assertion here returns only from Click; the calling test goes on with a
        // recorded failure.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QLineEdit* Field(QWidget* window, const char* name) {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    MessageBoxAnswers boxes_;
};
