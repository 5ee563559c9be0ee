// The timeline of the recording that plays: play and pause, the speed (0.25x
// to 20x), loop, the position and the length as times, a slider that seeks
// to any moment (the panel, its lamps, the trouble codes and every window on
// the dispatch follow at once), and while the recording is being indexed
// its progress with Cancel (the slider reaches as far as the index has);
// below, what the index found (frames, lines skipped as malformed with the
// first one). A window of its own beside the panel, whose layout it leaves
// alone; it reads the playback on a light timer while shown and hides itself
// when there is none. Closing it ends the playback.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace dashvell {

class RecordingPlayback;

inline constexpr int kTimelineRefreshMs = 100;
// The speeds offered, from the player's slowest to its fastest.
inline constexpr std::array<double, 7> kTimelineSpeeds = {0.25, 0.5, 1, 2, 5, 10, 20};

class CTimelineDlg : public QDialog {
 public:
  // `playback` gives the recording that plays (null: none); `closePlayback`
  // ends it, when the window is closed.
  CTimelineDlg(std::function<RecordingPlayback*()> playback, std::function<void()> closePlayback,
               QWidget* parent = nullptr);
  ~CTimelineDlg() override;

  // Reads the playback now.
  void Refresh();

  // For the tests.
  QPushButton* playButton() const { return play_; }
  QComboBox* speedBox() const { return speed_; }
  QCheckBox* loopBox() const { return loop_; }
  QSlider* slider() const { return slider_; }
  QLabel* timeLabel() const { return time_; }
  QProgressBar* progress() const { return progress_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* statusLine() const { return status_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 public:
  // Escape, the close box and Close Recording: the playback ends (just
  // after, outside the event that asked).
  void reject() override;

 private:
  void TogglePlay();
  void SeekToSlider();

  std::function<RecordingPlayback*()> playback_;
  std::function<void()> closePlayback_;
  QPushButton* play_;
  QComboBox* speed_;
  QCheckBox* loop_;
  QLabel* time_;
  QSlider* slider_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QLabel* status_;
  QTimer* timer_;
  QString shownTime_, shownStatus_;
};

}  // namespace dashvell
