// The dashboard's Trends window: made on first use with the view that
// dashvell.conf kept, opened (or raised) by the window menu, Ctrl+G, the
// panel's "Plot" and Live Data's, which add their trace. The view goes back
// to dashvell.conf when the window is closed and when the dashboard ends,
// with whether the window was open then: one left open opens again at the
// next start. A file that cannot be written is reported on standard error.
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string_view>

#include "app/CTrendsDlg.h"

class QWidget;

namespace dashvell {

class TrendsHost : public QObject {
 public:
  // `sources` outlive the host; the window is a child of `parent`, which
  // owns the host as a member.
  TrendsHost(const TrendSources& sources, QWidget* parent);
  ~TrendsHost() override;

  // Opens the window, or raises it, and plots `id` when one is given; when
  // eight traces are shown already, `id` is selected in the window's list;
  // one the trends shown do not have waits until they do.
  void Open(std::string_view id = {});
  // At the start: opens the window when it was open when the last run ended.
  void OpenIfLeftOpen();
  // Shows other trends from now on (a recording's, or the live ones again),
  // in the window when it is made already.
  void SetSources(const TrendSources& sources);
  // The window; null until it was first opened.
  CTrendsDlg* window() const { return dlg_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CTrendsDlg& Window();
  void Save(bool open);

  std::optional<TrendSources> sources_;  // always set
  QWidget* parent_;
  std::unique_ptr<CTrendsDlg> dlg_;
};

}  // namespace dashvell
