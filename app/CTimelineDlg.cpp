/*
 * Drives a recording's playback from a non-modal dialog, fetching the current RecordingPlayback
 * through the `playback_` callback each time, so every handler and Refresh does nothing (or hides
 * the dialog) when it yields null. User actions (play button, Space, speed box, loop box, slider,
 * Cancel) call into the playback, and the play and seek paths then call Refresh, which reads the
 * player and index status back into the widgets. A QTimer repeats Refresh every
 * kTimelineRefreshMs, started in showEvent and stopped in hideEvent. Refresh writes a widget only
 * when its value differs from what is shown. reject defers `closePlayback_` to the next event-loop
 * pass.
 */
#include "app/CTimelineDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/RecordingPlayback.h"
#include "playback/TimelineText.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The speed box offers exactly these entries, so the list's ends must equal the player's limits;
// changing either side without the other fails the build.
static_assert(kTimelineSpeeds.front() == Player::kMinSpeed &&
              kTimelineSpeeds.back() == Player::kMaxSpeed);

// The slider counts milliseconds of recording time.
int SliderMs(uint64_t timeUs) {
  // Microseconds become milliseconds, clamped to the int maximum because QSlider ranges are int:
  // 90,500,000 us gives 90500, and a recording longer than about 24.8 days stops at the maximum.
  return int(std::min<uint64_t>(timeUs / 1000, uint64_t(std::numeric_limits<int>::max())));
}

}  // namespace

CTimelineDlg::CTimelineDlg(std::function<RecordingPlayback*()> playback,
                           std::function<void()> closePlayback, QWidget* parent)
    : QDialog(parent),
      playback_(std::move(playback)),
      closePlayback_(std::move(closePlayback)),
      play_(new QPushButton(this)),
      speed_(new QComboBox(this)),
      loop_(new QCheckBox(tr("&Loop"), this)),
      time_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      status_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(false);
  setMinimumWidth(520);

  play_->setToolTip(tr("Play or pause (Space)"));
  connect(play_, &QPushButton::clicked, this, [this] { TogglePlay(); });
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(space, &QShortcut::activated, this, [this] { TogglePlay(); });

  for (double s : kTimelineSpeeds) speed_->addItem(QStringLiteral("%1x").arg(s), s);
  // Picks the 1.0 entry by its position in kTimelineSpeeds (index 2 for the list shown); this runs
  // before the connection below, so it calls no SetSpeed.
  speed_->setCurrentIndex(int(std::find(kTimelineSpeeds.begin(), kTimelineSpeeds.end(), 1.0) -
                              kTimelineSpeeds.begin()));
  speed_->setToolTip(tr("Playback speed"));
  connect(speed_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The guard skips index -1, which the box reports when it has no current item; otherwise the
    // index maps straight back to kTimelineSpeeds because the items were added in that order.
    if (RecordingPlayback* p = playback_(); p && i >= 0) p->SetSpeed(kTimelineSpeeds[size_t(i)]);
  });
  connect(loop_, &QCheckBox::toggled, this, [this](bool on) {
    if (RecordingPlayback* p = playback_()) p->SetLoop(on);
  });

  time_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  slider_->setTracking(true);
  slider_->setToolTip(tr("Drag to any moment of the recording"));
  // Dragged, clicked or moved by the keys: every move the user makes seeks.
  connect(slider_, &QSlider::actionTriggered, this,
          [this] { QTimer::singleShot(0, this, [this] { SeekToSlider(); }); });
  // With tracking on, each drag step emits sliderMoved, so a drag seeks continuously rather than
  // only on release.
  connect(slider_, &QSlider::sliderMoved, this, [this] { SeekToSlider(); });

  // A range of 1000 counts tenths of a percent, matching the per-mille value Refresh computes; %p
  // still shows whole percents.
  progress_->setRange(0, 1000);
  progress_->setFormat(tr("Indexing %p%"));
  cancel_->setToolTip(
      tr("Stop indexing: the recording plays on, and seeks reach as far as the "
         "index came"));
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (RecordingPlayback* p = playback_()) p->CancelIndex();
  });
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* close = new QPushButton(tr("Close &Recording"), this);
  close->setToolTip(tr("Ends the playback; the live source opens again"));
  // close() on a visible dialog ends in reject, so this button ends the playback the same way
  // Escape and the close box do.
  connect(close, &QPushButton::clicked, this, [this] { this->close(); });

  auto* controls = new QHBoxLayout;
  controls->addWidget(play_);
  controls->addWidget(speed_);
  controls->addWidget(loop_);
  controls->addStretch(1);
  controls->addWidget(time_);
  auto* indexing = new QHBoxLayout;
  indexing->addWidget(progress_, 1);
  indexing->addWidget(cancel_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(close, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(slider_);
  layout->addLayout(indexing);
  layout->addLayout(bottom);

  timer_->setInterval(kTimelineRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  Refresh();
}

CTimelineDlg::~CTimelineDlg() = default;

void CTimelineDlg::TogglePlay() {
  RecordingPlayback* p = playback_();
  if (!p) return;
  // The action follows the player's actual state, not the button text, so the button and Space
  // agree even between timer refreshes.
  if (p->player().Playing()) {
    p->Pause();
  } else {
    p->Play();
  }
  Refresh();
}

void CTimelineDlg::SeekToSlider() {
  RecordingPlayback* p = playback_();
  if (!p) return;
  // Back from slider milliseconds to player microseconds: 90500 seeks to 90,500,000 us.
  p->Seek(uint64_t(slider_->value()) * 1000);
  Refresh();
}

void CTimelineDlg::Refresh() {
  RecordingPlayback* p = playback_();
  if (!p) {
    // Hiding stops the timer through hideEvent, so Refresh runs no more until the dialog is shown
    // again.
    if (isVisible()) hide();
    return;
  }
  const Player& player = p->player();
  const RecordingIndex::Status index = p->IndexStatus();
  const uint64_t length = player.LengthUs();
  const QString name = QFileInfo(Text(p->info().path)).fileName();
  const QString title = tr("%1 - Timeline").arg(name);
  // Each widget is written only when its text differs, so the 100 ms refresh does not repaint
  // unchanged widgets.
  if (windowTitle() != title) setWindowTitle(title);

  const QString playText = player.Playing() ? tr("&Pause") : tr("&Play");
  if (play_->text() != playText) play_->setText(playText);
  const QString time =
      Text(TimelineTime(player.PositionUs(), length) + " / " + TimelineTime(length, length));
  if (time != shownTime_) {
    shownTime_ = time;
    time_->setText(time);
  }
  // Setting the box emits toggled, which calls SetLoop with the value the player already has.
  if (loop_->isChecked() != player.Loop()) loop_->setChecked(player.Loop());
  // While the user holds the slider, it stays where the hand put it.
  if (!slider_->isSliderDown()) {
    // Signals are blocked while the range and value are set from the player, so these writes reach
    // no connected handler.
    const QSignalBlocker quiet(slider_);
    const int seekable =
        SliderMs(index.done ? length : std::max(index.lengthUs, player.PositionUs()));
    if (slider_->maximum() != seekable) slider_->setRange(0, seekable);
    // PageUp/PageDown move a twentieth of the range, at least a second: 600000 ms gives 30000,
    // 10000 ms gives 1000.
    slider_->setPageStep(std::max(1000, seekable / 20));
    slider_->setSingleStep(1000);
    slider_->setValue(SliderMs(player.PositionUs()));
  }

  const bool indexing = !index.done && !index.cancelled;
  progress_->setVisible(indexing);
  cancel_->setVisible(indexing);
  if (indexing && index.bytesTotal > 0) {
    // Per-mille of bytes indexed; the bytesTotal check avoids dividing by zero and min caps it at
    // 1000. Example: 3 of 12 MB gives 250, shown as 25%.
    progress_->setValue(int(std::min<uint64_t>(1000, index.bytesDone * 1000 / index.bytesTotal)));
  }

  QString status = tr("%1, %L2 frames")
                       .arg(QString::fromLatin1(RecordingFormatName(p->info().format)))
                       .arg(index.frames);
  if (index.cancelled)
    status +=
        tr("; indexing cancelled: seeks reach %1").arg(Text(TimelineTime(index.lengthUs, length)));
  if (!index.error.empty()) status += QStringLiteral("; ") + Text(index.error);
  if (index.skipped.count > 0) {
    // No translator runs, so the plural is made here rather than by %n.
    const QString count =
        index.skipped.count == 1
            ? tr("1 malformed line skipped, at")
            : tr("%L1 malformed lines skipped, the first at").arg(index.skipped.count);
    status += tr("; %1 line %2: %3")
                  .arg(count)
                  .arg(index.skipped.firstLine)
                  .arg(Text(index.skipped.firstProblem));
  }
  // A zero first stamp is taken to mean the recording has no time stamps.
  if (!p->info().firstStampUs) {
    status += tr("; no time stamps: played at the gateway line's pace");
  }
  if (status != shownStatus_) {
    shownStatus_ = status;
    status_->setText(status);
  }
}

void CTimelineDlg::showEvent(QShowEvent* event) {
  // Refreshes before starting the timer so the first paint shows the current state instead of
  // waiting a full interval.
  Refresh();
  timer_->start();
  QDialog::showEvent(event);
}

void CTimelineDlg::hideEvent(QHideEvent* event) {
  timer_->stop();
  QDialog::hideEvent(event);
}

void CTimelineDlg::reject() {
  // QDialog::reject hides the dialog first; the playback is closed only on a later event-loop
  // pass, outside the event that asked, and only when a close callback was given.
  QTimer::singleShot(0, this, [this] {
    if (closePlayback_) closePlayback_();
  });
  QDialog::reject();
}

}  // namespace dashvell
