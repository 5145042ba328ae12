#pragma once
// Read Aloud on the desktop: the voice behind Qt TextToSpeech, and its notice line in the main
// window.
//
// A speech engine is made in its constructor, and one that starts a daemon can block there for
// seconds, or for good when the daemon never answers. So the engine is made and driven on a
// thread of its own, on first use, and its answers come back to the window's thread as queued
// events: nothing the window does ever waits for it.

#include <QString>

#include <memory>

#include "platform/voice.h"

class QWidget;

namespace quibbix {

class Reader;

class Binder;

// The desktop's voice: engine names one of QTextToSpeech::availableEngines(), empty for Qt's
// default. Null when Quibbix was built without Qt's speech module.
std::unique_ptr<Voice> MakeDesktopVoice(const QString &engine = {});

// Adds the notice line over the joke panel's lower edge to client, bound to the reader's Read
// Aloud; its menu item is the main window's.
void BuildReadAloud(Reader &reader, Binder &binder, QWidget *client);

} // namespace quibbix
