#pragma once
// The image tracing dialog: opens a BMP or JPEG picture, shows it as an outline image whose
// darkness threshold and extraction mode the user sets, and on "transfer" traces the outline
// into lines, arcs and circles of a new drawing. The trace runs on a worker thread with the
// controls disabled, so the window stays responsive and nothing can start a second one.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "exchange/TraceImage.h"
#include "platform/Picture.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QThread;
class QToolButton;
class TMDIChild;

class TTraceDlg : public QDialog {
 public:
  struct THost {
    // Makes a new document window named `path` and answers it (null when it cannot).
    std::function<TMDIChild*(const std::string& path)> CreateDocumentWindow;
    std::string MessageCaption;
  };
  explicit TTraceDlg(THost host, QWidget* parent = nullptr);
  ~TTraceDlg() override;

  // Handlers, public so that tests drive the form as a user does.
  void FormShow();
  void OpenButtonClick();
  // Opens `cp932Path` as the loaded picture; false (with a message) when it cannot be read.
  bool OpenPicture(const std::string& cp932Path);
  void ColorLevelTrackBarChange();
  void RasterButtonClick();
  void ContButtonClick();
  void LineButtonClick();
  void SendButtonClick();
  void ProcessTraceImage();

  bool Busy() const { return worker_ != nullptr; }
  // Waits for a running transfer to end, the events of the window processed meanwhile.
  void WaitForTransfer();
  const platform::Picture* Loaded() const { return picture_.get(); }
  const TTraceImage& Processed() const { return processed_; }
  bool LineMode() const;
  QSlider* ColorLevelTrackBar() { return level_; }
  const std::string& PicturePath() const { return path_; }
  // The window the last transfer drew into.
  TMDIChild* LastWindow() const { return lastWindow_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void ShowProcessed();
  void ShowOriginal();
  void SetControlsEnabled(bool on);
  void FinishTransfer();

  THost host_;
  std::shared_ptr<const platform::Picture> picture_;
  TTraceImage processed_;
  std::string path_;  // CP932; empty until a picture is loaded
  QScrollArea* scroll_ = nullptr;
  QLabel* original_ = nullptr;
  QLabel* vector_ = nullptr;
  QPushButton* open_ = nullptr;
  QSlider* level_ = nullptr;
  QToolButton* raster_ = nullptr;
  QToolButton* cont_ = nullptr;
  QToolButton* line_ = nullptr;
  QPushButton* send_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* close_ = nullptr;
  QThread* worker_ = nullptr;
  std::shared_ptr<PNTs> result_;
  TMDIChild* lastWindow_ = nullptr;
};
