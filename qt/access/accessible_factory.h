#pragma once
// Installing an accessible-interface factory once a run, however many widgets ask for it.

#include <QAccessible>

namespace quibbix {

// Installs factory the first time it is called for Widget, the kind of widget it answers for;
// Qt asks every factory in turn for each object, so a second copy would only cost time.
template <typename Widget> void InstallAccessibleFactory(QAccessible::InterfaceFactory factory) {
  static const bool installed = (QAccessible::installFactory(factory), true);
  (void)installed;
}

} // namespace quibbix
