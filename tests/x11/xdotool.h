// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Real input through the XTEST extension, as a user gives it.
#pragma once

#include "tests/support/x11_support.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace x11 {

// Runs xdotool with the given commands: real input through the XTEST extension.
inline void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(patience::eventMs)) << "xdotool did not finish";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    sync();
}

} // namespace x11
