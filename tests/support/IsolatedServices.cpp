/*
 * Fills a DashServices with lambdas that capture this object and with pointers to its members, so
 * everything the window makes or shows lands in fields a test reads afterwards.
 */
#include "tests/support/IsolatedServices.h"

#include <memory>

namespace dashvell::testing {

DashServices IsolatedServices::Make() {
  DashServices services;
  services.makeSerialControl = [this] {
    auto control = std::make_unique<RecordingControl>();
    control->SetGetResult(CMSComm::kOpenState, Variant::Bool(false));
    control->SetGetResult(CMSComm::kEventCode, Variant::I2(1));
    if (onSerialMade) onSerialMade(*control);
    // The window owns the control once it is returned; serial only observes it, and is valid only
    // while the window keeps that control.
    serial = control.get();
    return control;
  };
  services.counter = &counter;
  services.clock = &clock;
  services.trendClock = &trendClock;
  services.showWarning = [this](QWidget*, const QString& caption, const QString& text) {
    warnings.push_back({caption, text});
    if (onWarning) onWarning();
  };
  return services;
}

std::vector<QString> IsolatedServices::WarningTexts() const {
  std::vector<QString> texts;
  for (const Warning& w : warnings) texts.push_back(w.text);
  return texts;
}

}  // namespace dashvell::testing
