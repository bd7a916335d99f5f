// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The whole picker: the window with every colour source and the copy-out attached to it. The
// sources are destroyed before the window, so none of them hears the window's own teardown.
#pragma once

#include "copyout/copy_value.h"
#include "picker/frm_mirval.h"
#include "sources/clipboard_viewer.h"
#include "sources/palette_dialog.h"
#include "sources/screen_sampling.h"
#include "sources/typed_entry.h"

class PickerApp final
{
public:
    FRM_MIRVAL window;

    // For observers: the viewer says when the clipboard has answered; the sampler shows the
    // screen it reads.
    const ClipboardViewer &viewer() const { return m_viewer; }
    const ScreenSampling &sampling() const { return m_sampling; }

private:
    ScreenSampling m_sampling{window};
    ClipboardViewer m_viewer{window};
    PaletteDialog m_palette{window};
    TypedEntry m_entry{window};
    CopyValue m_copy{window};
};
