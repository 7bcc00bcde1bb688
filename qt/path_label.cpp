/*
 * Keeps the whole path as the label's text and works out the shortened form anew at each paint, so
 * a change of width needs no stored state.
 */
#include "qt/path_label.h"

#include <QPainter>
#include <QStyle>

#include "qt/local_path.h"
#include "app/pane_texts.h"
#include "app/window_layout.h"

namespace orvex::qt {

void PaintInLabelColour(QLabel& label) {
  QPalette colours = label.palette();
  const app::layout::Colour& colour = app::layout::kLabelColour;
  colours.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
  label.setPalette(colours);
}

PathLabel::PathLabel(const QString& path, QWidget* parent) : QLabel(parent) {
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  SetPath(path);
}

void PathLabel::SetPath(const QString& path) {
  setText(path);
  setToolTip(path);
  update();
}

QString PathLabel::ShownText() const {
  const QFontMetrics metrics(font());
  // Widths are measured in the label's own bold font, which the painter also starts with; measured
  // in another font, the fitted text could overrun the label.
  return QtText(app::FittedFolderLabel(CoreText(text()), contentsRect().width(), [&](const std::string& shown) {
    return metrics.horizontalAdvance(QtText(shown));
  }));
}

QSize PathLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void PathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The base class's painting is not called, as it would draw the whole of text().
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

}  // namespace orvex::qt
