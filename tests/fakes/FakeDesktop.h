#pragma once

#include "platform/Desktop.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeInputBoxes.h"
#include "fakes/FakeLauncher.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakePointerShapes.h"
#include "fakes/FakeRandomNumbers.h"
#include "fakes/FakeSpreadsheetProgram.h"
#include "fakes/MemorySettings.h"

namespace tagmill::platform {

/// A scripted desktop for tests. The settings backend can be swapped for a real one, so that a
/// test reaches the settings file while every dialog stays scripted.
class FakeDesktop {
public:
    Desktop desktop() {
        return {messages, inputs,   files,  clipboard,  *settingsBackend,
                launcher, pointers, random, spreadsheet};
    }

    FakeMessageBoxes messages;
    FakeInputBoxes inputs;
    FakeFileDialogs files;
    FakeClipboard clipboard;
    MemorySettings settings;
    SettingsBackend* settingsBackend = &settings;
    FakeLauncher launcher;
    FakePointerShapes pointers;
    FakeRandomNumbers random;
    FakeSpreadsheetProgram spreadsheet;
};

} // namespace tagmill::platform
