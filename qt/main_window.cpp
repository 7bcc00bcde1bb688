#include "qt/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <exception>
#include <string_view>

#include "app/pane_root.h"
#include "app/window_layout.h"
#include "qt/local_path.h"
#include "qt/pane_status.h"

namespace orvex::qt {
namespace {

namespace layout = app::layout;

QString Latin(const char* name) { return QString::fromLatin1(name); }

QFrame* Panel(const char* name, QFrame::Shadow shadow = QFrame::Plain) {
  auto* panel = new QFrame;
  panel->setObjectName(Latin(name));
  // Plain stands for no frame at all, so that frameWidth() is 0 for such a panel. It is made
  // without a parent; the layout or splitter that takes it in becomes its owner.
  panel->setFrameStyle(shadow == QFrame::Plain ? QFrame::NoFrame : (QFrame::Panel | shadow));
  return panel;
}

QSplitter* Splitter(const char* name) {
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(Latin(name));
  splitter->setHandleWidth(layout::kSplitterWidth);
  // Dragging the handle stops at a side's minimum width instead of hiding the side.
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// The glyph of a standard OK button: a green check mark.
QIcon CheckMark() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  // Two strokes in a square of 16 by 16 with y growing downwards: a short one down to (6, 12.5)
  // and a long one up to (13.5, 3.5).
  tick.moveTo(2.5, 8.5);
  tick.lineTo(6.0, 12.5);
  tick.lineTo(13.5, 3.5);
  painter.drawPath(tick);
  return QIcon(pixmap);
}

// A label of the layout, drawn as its look says.
QLabel* MakeLabel(const char* name) {
  const layout::Control& control = layout::ControlNamed(name);
  // The look alone decides the class of the label. Code below casts some of these labels to
  // PathLabel, so their entries in the layout must keep the look FolderLabel.
  QLabel* label = control.look == layout::Look::FolderLabel ? new PathLabel(QtText(control.text))
                                                            : new QLabel(QtText(control.text));
  label->setObjectName(Latin(name));
  if (layout::InLabelColour(control.look)) PaintInLabelColour(*label);
  if (control.look == layout::Look::WrappedLabel) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  } else if (control.look == layout::Look::Heading) {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(layout::kHeadingPixels);
    label->setFont(arial);
  }
  return label;
}

}  // namespace

// The workbench is given the progress box's session, so the box has to exist before it.
Tfrm_Main::Tfrm_Main(app::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      progressBox_(std::make_unique<ProgressBox>(this)),
      workbench_(*this, dialogs, progressBox_->Session()) {
  setObjectName(Latin(layout::kWindowName));
  setWindowTitle(QtText(app::messages::kWindowCaption));
  // A sans serif of Arial's widths at 11 pixels (8 points at 96 dpi): the size and
  // widths the layout was drawn for, so that the longest captions fit their buttons.
  QFont small = font();
  small.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), small.family()});
  small.setPixelSize(layout::kFontPixels);
  setFont(small);

  QSplitter* spl1 = Splitter("spl1");
  spl1->addWidget(BuildLeftPart());
  spl1->addWidget(BuildRightPart());
  // When the window grows, the right part takes the extra width and the tree keeps its own.
  spl1->setStretchFactor(0, 0);
  spl1->setStretchFactor(1, 1);
  spl1->setSizes({layout::kLeftPartWidth, layout::kClient.width - layout::kLeftPartWidth - layout::kSplitterWidth});
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(spl1);
  // BuildRightPart sets lv_1, so the rows over it can be made only after that call.
  sourceRows_ = std::make_unique<PaneRows>(*lv_1);
  SetUpKeyboard();

  // Never smaller than the layout's minimum, nor than its controls need.
  setMinimumSize(minimumSizeHint().expandedTo(QSize(layout::kMinClient.width, layout::kMinClient.height)));
  // The frame that a window manager puts around the window is known only once
  // it is shown; the window is fitted again then (event()).
  setGeometry(Fitted(QSize(layout::kClient.width, layout::kClient.height), QMargins()));
  // Installed last, so that resizes of pnl_1 reach the workbench only once both parts, the source
  // rows and the tab order are in place.
  pnl_1->installEventFilter(this);
}

Tfrm_Main::~Tfrm_Main() {
  // The tree's models go first: their loading thread uses the icon provider.
  tv_1->setModel(nullptr);
  // Deleted here and not left to QWidget, whose destructor deletes the children only after members
  // such as folderIcons_ are gone. The proxy goes before the model that it reads from.
  delete folders_;
  delete fileSystem_;
}

QPushButton* Tfrm_Main::MakeButton(const char* name, QWidget* parent) {
  const layout::Control& control = layout::ControlNamed(name);
  auto* button = new QPushButton(QtText(layout::MarkedCaption(control)), parent);
  button->setObjectName(Latin(name));
  if (control.look == layout::Look::OkButton) button->setIcon(CheckMark());
  button->setFixedSize(control.size.width, control.size.height);
  // The lambda keeps the pointer and not a copy of the text, so the characters of the name must
  // outlive the button, as a string literal's do.
  connect(button, &QPushButton::clicked, this, [this, name] { workbench_.Click(name); });
  button->installEventFilter(this);  // Enter presses it, as Space does
  return button;
}

QWidget* Tfrm_Main::BuildLeftPart() {
  QFrame* pnl_2 = Panel("pnl_2");
  auto* column = new QVBoxLayout(pnl_2);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* top = new QWidget;
  top->setFixedHeight(layout::kTreeHeadingHeight);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(6, 0, 6, 0);
  topLayout->addWidget(MakeLabel("lbl_1"));
  column->addWidget(top);

  auto* fileSystem = new QFileSystemModel(this);
  fileSystem_ = fileSystem;
  fileSystem->setIconProvider(&folderIcons_);
  fileSystem->setOption(QFileSystemModel::DontWatchForChanges);  // the tree does not follow the disk
  fileSystem->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  fileSystem->setReadOnly(true);
  // This starts the reading, so the icon provider, the options and the filter are set before it
  // and hold from the first entry on.
  fileSystem->setRootPath(QString());
  folders_ = new ComputerTreeModel(fileSystem, this);
  tv_1 = new QTreeView;
  tv_1->setObjectName(QStringLiteral("tv_1"));
  tv_1->setModel(folders_);
  tv_1->setHeaderHidden(true);
  tv_1->setSelectionMode(QAbstractItemView::SingleSelection);
  tv_1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The tree does not follow the disk by itself: a folder is read again when it
  // is opened, and every open folder on F5, so that new folders (step 3a's
  // backup among them) appear.
  connect(tv_1, &QTreeView::expanded, folders_, [this](const QModelIndex& node) {
    // A node that can still fetch has not been read yet, and the fetch is its first reading; only
    // a node read before needs to be read again.
    if (!folders_->canFetchMore(node)) folders_->ReadAgain(node);
  });
  auto* readAgain = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(readAgain, &QShortcut::activated, this, &Tfrm_Main::ReadOpenFoldersAgain);
  tv_1->expand(folders_->ComputerIndex());
  // The view takes only indexes of the model it shows, so the file system's index is mapped to the
  // tree's first.
  tv_1->expand(folders_->mapFromSource(fileSystem->index(QtPath(app::kStartRoot))));
  column->addWidget(tv_1, 1);

  auto* bottom = new QWidget;
  bottom->setFixedHeight(layout::kConfirmHeight);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(6, 4, 6, 4);
  bottomLayout->setSpacing(4);
  bottomLayout->addWidget(MakeLabel("lbl_2"));
  bottomLayout->addWidget(MakeButton("btn_1"), 0, Qt::AlignLeft);
  // The cast is not checked: it holds because MakeLabel makes a PathLabel for the look
  // FolderLabel, which lbl_Dir must have in the layout.
  lbl_Dir = static_cast<PathLabel*>(MakeLabel("lbl_Dir"));
  bottomLayout->addWidget(lbl_Dir);
  bottomLayout->addStretch(1);
  column->addWidget(bottom);
  return pnl_2;
}

QWidget* Tfrm_Main::BuildStepPanel(const char* name, int height, const char* labelName, const char* buttonName) {
  QFrame* panel = Panel(name, QFrame::Raised);
  panel->setFixedHeight(height);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 1, 4, 1);
  column->setSpacing(0);
  column->addWidget(MakeLabel(labelName), 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // The spacing starts inside the frame and the margin, while kStepButtonLeft counts from the
  // panel's outer edge, so both are taken off. For a left edge of 12 and a frame of 1 the spacing
  // would be 12 - 1 - 4 = 7.
  row->addSpacing(layout::kStepButtonLeft - panel->frameWidth() - column->contentsMargins().left());
  row->addWidget(MakeButton(buttonName));
  row->addStretch(1);
  column->addLayout(row);
  return panel;
}

QWidget* Tfrm_Main::BuildPaneSide(const char* name, const char* labelName, const char* buttonName, FilePane*& pane,
                                  const char* paneName) {
  QFrame* side = Panel(name);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 2, 0, 0);
  column->setSpacing(2);
  QLabel* label = MakeLabel(labelName);
  label->setContentsMargins(4, 0, 0, 0);
  column->addWidget(label);
  // The folder button, and the pane's count beside it where the side has room.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(MakeButton(buttonName));
  auto* count = new QLabel;
  count->setObjectName(Latin(std::string_view(paneName) == "lv_1" ? "lbl_CountIn" : "lbl_CountOUT"));
  count->setContentsMargins(6, 0, 4, 0);
  row->addWidget(count, 1);
  column->addLayout(row);
  pane = new FilePane(QtPath(app::kStartRoot));
  pane->setObjectName(Latin(paneName));
  // Scrolled by pixels across, so that a sorted column comes whole into sight
  // also where it is one of the last (by columns, the last page ends at the right edge).
  pane->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  column->addWidget(pane, 1);
  new PaneStatus(*pane, *count, *static_cast<PathLabel*>(label));
  return side;
}

QWidget* Tfrm_Main::BuildRightPart() {
  pnl_1 = Panel("pnl_1");
  auto* column = new QVBoxLayout(pnl_1);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildStepPanel("Panel1", layout::kStep3aHeight, "Label1", "btn_2"));
  column->addWidget(BuildStepPanel("pnl_6", layout::kStep3bHeight, "Label2", "btn_33"));

  QFrame* pnl_7 = Panel("pnl_7");
  auto* sides = new QVBoxLayout(pnl_7);
  sides->setContentsMargins(0, 0, 0, 0);
  sides->setSpacing(0);
  spl2 = Splitter("spl2");
  spl2->addWidget(BuildPaneSide("pnl_9", "lbl_FilesIn", "btn_3", lv_1, "lv_1"));
  spl2->addWidget(BuildPaneSide("pnl_10", "lbl_FilesOUT", "btn_4", lv_2, "lv_2"));
  spl2->setStretchFactor(1, 1);
  sides->addWidget(spl2, 1);
  sides->addWidget(BuildActionArea());
  column->addWidget(pnl_7, 1);

  connect(lv_1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::lv_1ColumnClick);
  connect(lv_2->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::lv_2ColumnClick);
  connect(lv_1, &FilePane::SortKeyPressed, this, &Tfrm_Main::lv_1ColumnClick);
  connect(lv_2, &FilePane::SortKeyPressed, this, &Tfrm_Main::lv_2ColumnClick);
  for (FilePane* pane : {lv_1, lv_2})
    connect(&pane->Model(), &PaneModel::RenameFailed, this,
            [this](const QString& text) { workbench_.ShowStandardError(CoreText(text)); });
  return pnl_1;
}

QWidget* Tfrm_Main::BuildActionArea() {
  QFrame* pnl_8 = Panel("pnl_8");
  pnl_8->setFixedHeight(layout::kActionAreaHeight);
  // The buttons stand at fixed places, outside any layout: the area keeps room for both columns.
  pnl_8->setMinimumWidth(2 + 2 * layout::kActionButton.width);
  // This layout holds only the heading and a stretch below it. The action buttons are children of
  // pnl_8 that no layout moves, so they stay where move() puts them.
  auto* column = new QVBoxLayout(pnl_8);
  column->setContentsMargins(0, 0, 0, 0);
  QFrame* header = Panel("", QFrame::Raised);
  header->setFixedHeight(layout::kActionHeadingHeight);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(6, 0, 6, 0);
  headerLayout->addWidget(MakeLabel("lbl_3"));
  column->addWidget(header);
  column->addStretch(1);
  for (const layout::ActionPlace& place : layout::kActionGrid) {
    const layout::Rect at = layout::ActionButtonRect(place);
    MakeButton(place.button, pnl_8)->move(at.x, at.y);
  }
  return pnl_8;
}

// Links each control of kTabOrder to the one before it, so the table's order becomes the order of
// Tab. Each name must belong to a control that is already built, because the result of findChild
// is used at once; hence the call after both parts are made.
void Tfrm_Main::SetUpKeyboard() {
  QWidget* previous = nullptr;
  for (const char* name : layout::kTabOrder) {
    auto* control = findChild<QWidget*>(Latin(name));
    control->setFocusPolicy(Qt::StrongFocus);
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
  tv_1->setFocus();
}

void Tfrm_Main::ReadOpenFoldersAgain() {
  const auto brokeOff = [this](const std::string& text) { workbench_.ShowStandardError(text); };
  lv_1->ReadAgain(brokeOff);
  lv_2->ReadAgain(brokeOff);
  const std::function<void(const QModelIndex&)> readOpen = [&](const QModelIndex& node) {
    if (!tv_1->isExpanded(node)) return;
    folders_->ReadAgain(node);
    for (int row = 0; row < folders_->rowCount(node); ++row) readOpen(folders_->index(row, 0, node));
  };
  readOpen(folders_->ComputerIndex());
}

// The available geometry leaves out taskbars and docks. With no screen at all the rectangle is
// empty, and event() then leaves the window as it is.
QRect Tfrm_Main::FreeArea() const {
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  return shownOn != nullptr ? shownOn->availableGeometry() : QRect();
}

QRect Tfrm_Main::Fitted(const QSize& wanted, const QMargins& frame) const {
  const QRect area = FreeArea();
  const layout::Rect fitted = layout::FittedClient({area.x(), area.y(), area.width(), area.height()},
                                                   {wanted.width(), wanted.height()}, {minimumWidth(), minimumHeight()},
                                                   {frame.left(), frame.top(), frame.right(), frame.bottom()});
  return {fitted.x, fitted.y, fitted.width, fitted.height};
}

bool Tfrm_Main::event(QEvent* event) {
  // The first time the window stands in a frame (the window manager's frame is
  // known once it is shown, at the latest when it is first activated), the
  // frame too must fit the screen.
  if (!frameFitted_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate) &&
      frameGeometry() != geometry()) {
    frameFitted_ = true;
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QRect area = FreeArea();
    if (!area.isEmpty() && !area.contains(frameGeometry())) {
      const QRect fitted = Fitted(size(), frame);
      resize(fitted.size());
      move(fitted.topLeft() - QPoint(frame.left(), frame.top()));  // a window's position is its frame's
    }
  }
  return QWidget::event(event);
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // Its auto-repeat does not (BatchSession::AdmitKey).
      if (progressBox_->Session().AdmitKey({.enter = true, .repeat = key->isAutoRepeat()}, app::InputTo::MainWindow))
        button->click();
      return true;
    }
  }
  // The layout has already given pnl_1's children their new sizes when this runs.
  if (watched == pnl_1 && event->type() == QEvent::Resize) pnl_1Resize();
  return QWidget::eventFilter(watched, event);
}

void Tfrm_Main::pnl_1Resize() { workbench_.pnl_1Resize(); }
void Tfrm_Main::lv_1ColumnClick(int column) { workbench_.lv_1ColumnClick(column); }
void Tfrm_Main::lv_2ColumnClick(int column) { workbench_.lv_2ColumnClick(column); }

// Gives the path of the selected folder in the platform's form, or an empty string when nothing is
// selected.
std::string Tfrm_Main::SelectedFolder() const {
  const QModelIndexList selected = tv_1->selectionModel()->selectedRows();
  if (selected.isEmpty()) return {};
  const QModelIndex node = selected.constFirst();
  // The computer has no path: its name is taken, and it names no folder.
  if (folders_->IsComputer(node)) return CoreText(node.data().toString());
  // The selected index belongs to the proxy, while filePath is asked of the file system's model,
  // which knows only its own indexes; so it is mapped first.
  return CorePath(folders_->Folders().filePath(folders_->mapToSource(node)));
}

std::string Tfrm_Main::DataFolderLabel() const { return CoreText(lbl_Dir->text()); }

void Tfrm_Main::SetDataFolderLabel(const std::string& text) { lbl_Dir->SetPath(QtText(text)); }

void Tfrm_Main::SetPaneLabel(app::Pane pane, const std::string& text) {
  // The label is found by the object name that MakeLabel gave it, so these names must match those
  // used in BuildRightPart.
  findChild<PathLabel*>(pane == app::Pane::Source ? QStringLiteral("lbl_FilesIn") : QStringLiteral("lbl_FilesOUT"))
      ->SetPath(QtText(text));
}

std::string Tfrm_Main::PaneRoot(app::Pane pane) const { return CorePath(PaneOf(pane).Root()); }

void Tfrm_Main::SetPaneRoot(app::Pane pane, const std::string& root, app::PaneFolder::Answered answered) {
  PaneOf(pane).SetRoot(QtPath(root), std::move(answered));
}

const app::SourceRows& Tfrm_Main::SourceSelection() const { return *sourceRows_; }

int Tfrm_Main::RightPartWidth() const { return pnl_1->width(); }

void Tfrm_Main::SetSourceSideWidth(int width) {
  // The other side gets what is left, but never less than 0: of 800 pixels, a width of 300 and a
  // handle of 5 leave 495, while a width of 900 leaves 0.
  spl2->setSizes({width, std::max(0, spl2->width() - width - spl2->handleWidth())});
}

int Tfrm_Main::ColumnWidth(app::Pane pane, app::PaneColumn column) const { return PaneOf(pane).columnWidth(column); }

void Tfrm_Main::SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) {
  PaneOf(pane).setColumnWidth(column, width);
}

int Tfrm_Main::ColumnWidthFor(const std::string& text) const {
  // A cell's text stands inside the item's margins on both sides, and the grid's line.
  const FilePane& pane = PaneOf(app::Pane::Source);
  const int margin = pane.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &pane) + 1;
  return pane.fontMetrics().horizontalAdvance(QtText(text)) + 2 * margin + 2;
}

int Tfrm_Main::HeadingWidthFor(const std::string& heading) const {
  // The heading's text between the header's margins, and the sort's mark beside it with a margin of its own.
  const QHeaderView& header = *PaneOf(app::Pane::Source).horizontalHeader();
  const QStyle& style = *header.style();
  const int margin = style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  return header.fontMetrics().horizontalAdvance(QtText(heading)) + 3 * margin +
         style.pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + 2;
}

void Tfrm_Main::SortPane(app::Pane pane, int column) { PaneOf(pane).SortByClick(column); }

void Tfrm_Main::ShowInSight(app::Pane pane, int column) {
  FilePane* list = &PaneOf(pane);
  // Once the view has laid out the new order and widths. The marked row where
  // the new order put it; without one, the top row on screen, which is in sight
  // already, so that only the column comes into sight.
  QTimer::singleShot(0, list, [list, column] {
    const QModelIndex marked = list->currentIndex();
    const int row = marked.isValid() ? marked.row() : list->rowAt(0);
    if (row >= 0) list->scrollTo(list->model()->index(row, column));
  });
}

std::string Tfrm_Main::ProgramFileName() const {
  // Taken from the running file and not from a constant, so a program file under another name
  // reports that name.
  return CoreText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace orvex::qt
