#pragma once
// Read Aloud on the desktop: the voice behind Qt TextToSpeech, and its menu item and notice line
// in the main window.
//
// A speech engine is made in its constructor, and one that starts a daemon can block there for
// seconds, or for good when the daemon never answers. So the engine is made and driven on a
// thread of its own, on first use, and its answers come back to the window's thread as queued
// events: nothing the window does ever waits for it.

#include <QString>

#include <memory>

#include "platform/voice.h"

class QMenu;
class QWidget;

namespace quibbix {

class Reader;

class Binder;

// The desktop's voice: engine names one of QTextToSpeech::availableEngines(), empty for Qt's
// default. Null when Quibbix was built without Qt's speech module.
std::unique_ptr<Voice> MakeDesktopVoice(const QString &engine = {});

// Adds Preferences > Read Aloud to menu and the notice line over the joke panel's lower edge to
// client, bound to the reader's Read Aloud.
void BuildReadAloud(Reader &reader, Binder &binder, QWidget *client, QMenu *menu);

} // namespace quibbix
