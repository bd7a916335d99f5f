// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The start of a benchmark that runs the whole picker in a session of the tests: the program's
// own start, then the picker's window shown, where the session is there.
#pragma once

#include "app/picker_app.h"
#include "platform/desktop/session.h"
#include "platform/forms/application.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace picker_run {

// As the program starts, before the application, so that its memory is the program's.
struct ProgramStart
{
    ProgramStart()
    {
        forms::application::keepAddressSpaceSmall();
        desktop::preferMemoryBuffers();
    }
};

// Its members made in this order. Without the environment variable `session` that the session
// sets, it says how to run the benchmark (`howToRun`) and shows nothing.
struct Run
{
    Run(int &argc, char **argv, const char *session, const char *howToRun)
        : app(argc, argv), moves(argc > 1 ? std::atoi(argv[1]) : 60)
    {
        if (qEnvironmentVariableIsEmpty(session)) {
            std::fprintf(stderr, "%s runs in %s\n", argv[0], howToRun);
            return;
        }
        picker = std::make_unique<PickerApp>();
        picker->window.show();
        (void)QTest::qWaitForWindowExposed(&picker->window);
    }
    // In its session, with the window shown.
    explicit operator bool() const { return picker != nullptr; }

    ProgramStart start;
    QApplication app;
    const int moves; // the pointer moves to time: the first argument, 60 unless given
    std::unique_ptr<PickerApp> picker;
};

} // namespace picker_run
