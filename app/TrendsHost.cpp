#include "app/TrendsHost.h"

#include <QEvent>
#include <QListWidget>
#include <cstdio>
#include <string>

#include "settings/AppSettings.h"
#include "settings/TrendViewSettings.h"

namespace dashvell {

TrendsHost::TrendsHost(const TrendSources& sources, QWidget* parent)
    : sources_(sources), parent_(parent) {}

TrendsHost::~TrendsHost() {
  if (!dlg_) return;
  dlg_->removeEventFilter(this);
  Save(dlg_->isVisible());
  dlg_.reset();
}

CTrendsDlg& TrendsHost::Window() {
  if (!dlg_) {
    dlg_ = std::make_unique<CTrendsDlg>(*sources_, parent_);
    dlg_->RestoreViewState(ReadTrendWindow(AppSettings()).view);
    dlg_->installEventFilter(this);
  }
  return *dlg_;
}

void TrendsHost::Open(std::string_view id) {
  CTrendsDlg& w = Window();
  if (!id.empty() && !w.AddTrace(id)) {
    // Eight traces already: the value waits in the list for a free place.
    const QString wanted = QString::fromUtf8(id.data(), qsizetype(id.size()));
    QListWidget* list = w.plottableList();
    bool listed = false;
    for (int r = 0; r < list->count(); ++r) {
      if (list->item(r)->data(Qt::UserRole).toString() != wanted) continue;
      list->setCurrentRow(r);
      listed = true;
    }
    // Not among what the window shows now (a Live Data signal plotted while
    // a recording is shown): it waits, and comes when the live trends do.
    if (!listed) w.KeepWaiting(id);
  }
  w.show();
  w.raise();
  w.activateWindow();
}

void TrendsHost::SetSources(const TrendSources& sources) {
  sources_.emplace(sources);
  if (dlg_) dlg_->SetSources(sources);
}

void TrendsHost::OpenIfLeftOpen() {
  if (ReadTrendWindow(AppSettings()).open) Open();
}

bool TrendsHost::eventFilter(QObject* watched, QEvent* event) {
  // Closed by the operator (Close, the close box, Escape): kept closed.
  if (watched == dlg_.get() && event->type() == QEvent::Hide && !event->spontaneous()) Save(false);
  return QObject::eventFilter(watched, event);
}

void TrendsHost::Save(bool open) {
  AppSettings settings;
  WriteTrendWindow(settings, {dlg_->ViewState(), open});
  std::string error;
  if (!settings.Sync(error)) std::fprintf(stderr, "dashvell: trends: %s\n", error.c_str());
}

}  // namespace dashvell
