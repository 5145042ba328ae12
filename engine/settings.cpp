// Placeholder bodies; the settings engine fills them in.

#include "engine/settings.h"

namespace quibbix {

Settings::Settings(SharedState &shared, Reader &main, Clock &clock, Dialogs &dialogs)
    : DefaultCommand([this] { Default(); }), FontCommand([this] { ChangeFont(); }),
      ExitCommand([this] { Exit(); }), shared_(shared), main_(main), clock_(clock),
      dialogs_(dialogs) {}

void Settings::Load() {}
void Settings::FontRedChange() {}
void Settings::FontGreenChange() {}
void Settings::FontBlueChange() {}
void Settings::BackRedChange() {}
void Settings::BackGreenChange() {}
void Settings::BackBlueChange() {}
void Settings::BaseDelayChange() {}
void Settings::PerCharDelayChange() {}
void Settings::Default() {}
void Settings::ChangeFont() {}
void Settings::Exit() {}
void Settings::ApplyColors() {}

} // namespace quibbix
