// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A design face, or its metric-compatible stand-in where the face is not installed.
#pragma once

#include <QFont>
#include <QStringView>

namespace forms {

struct Face
{
    QStringView name;    // the design's face
    QStringView standIn; // the same widths under another name
};

QFont font(Face face, double points);

} // namespace forms
