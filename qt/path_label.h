// A label that shows a folder's path (lbl_Dir, lbl_FilesIn, lbl_FilesOUT): bold
// (the window gives it the layout's label colour); a path longer than the label is shortened in the middle, keeping
// its last folder whole, and the whole path is the label's tooltip. text() is
// always the whole path.
#pragma once

#include <QLabel>

namespace orvex::qt {

// Gives `label` the layout's label colour (app/window_layout.h).
void PaintInLabelColour(QLabel& label);

class PathLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit PathLabel(const QString& path, QWidget* parent = nullptr);

  void SetPath(const QString& path);
  // What the label shows at its present width.
  QString ShownText() const;

  // Any width will do: a long path is shortened rather than widening the window.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvex::qt
