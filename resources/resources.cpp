// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The embedded pictures live in the "images" resource of this library (":/images/...").
