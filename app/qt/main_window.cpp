/*
 * Builds the main window from nested splitters, panels and buttons, and hands what the user does
 * in it to workbench_. The constructor builds the left part, then the right part, and only then
 * sets up the row access and the keyboard, which need the finished controls. A click runs from a
 * button through a one-line handler to workbench_, which was given this window and so can use the
 * accessors at the end for the chosen folder, the labels, the pane roots, the widths and the
 * sorting. Object names are part of the logic: the keyboard setup finds its controls by them. The
 * rest fits the window and its frame into the screen and makes Enter press a focused button.
 */
#include "app/qt/main_window.h"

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
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <exception>

#include "app/access_keys.h"
#include "app/pane_root.h"
#include "app/qt/local_path.h"

namespace orvex::qt {
namespace {

constexpr int kWindowWidth = 806;
constexpr int kWindowHeight = 627;
constexpr int kSplitterWidth = 8;
constexpr int kLeftPartWidth = 353;
constexpr int kActionButtonWidth = 176;
constexpr int kActionButtonHeight = 25;

const QColor kMaroon(0x80, 0x00, 0x00);

// QLabel draws its text in the WindowText colour. The palette is copied, changed and set back, so
// the label's other colours stay as they were.
void Paint(QLabel* label, const QColor& colour) {
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
}

// Without a parent the label belongs to nobody until a layout on a widget takes it in; from then
// on that widget deletes it.
QLabel* Label(const char* name, const QString& text, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLabel* BoldMaroonLabel(const char* name, const QString& text) {
  QLabel* label = Label(name, text);
  // Only the weight is changed on the label's font, so the family and pixel size still come from
  // the window once the label stands in it.
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  Paint(label, kMaroon);
  return label;
}

// The plain shadow stands for no frame at all; the other shadows give a panel edge, whose width
// BuildStepPanel has to take into account.
QFrame* Panel(const char* name, QFrame::Shadow shadow = QFrame::Plain) {
  auto* panel = new QFrame;
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(shadow == QFrame::Plain ? QFrame::NoFrame : (QFrame::Panel | shadow));
  return panel;
}

QSplitter* Splitter(const char* name) {
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QString::fromLatin1(name));
  splitter->setHandleWidth(kSplitterWidth);
  // Dragging the handle stops at a side's minimum size instead of hiding that side altogether.
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// The glyph of a standard OK button: a green check mark.
QIcon CheckMark() {
  QPixmap pixmap(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before the tick is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(2.5, 8.5);
  tick.lineTo(6.0, 12.5);
  tick.lineTo(13.5, 3.5);
  painter.drawPath(tick);
  return QIcon(pixmap);
}

// Where each action button stands in the action area: column and row of four.
struct ActionPlace {
  // The kind gives the button its caption and object name through app::FindKind, while the click
  // goes to the handler. The two must agree: a wrong pair would show one conversion's caption and
  // run another.
  app::TConversionKind kind;
  void (Tfrm_Main::*handler)();
  int column;
  int row;
};

// The entries go row by row, left before right, because SetUpKeyboard takes the Tab order of the
// buttons from the order of this table and not from the column and row numbers.
constexpr ActionPlace kActionPlaces[] = {
    {app::ckCopy, &Tfrm_Main::btn_CopyClick, 0, 0},       {app::ckGenerator, &Tfrm_Main::btn_GeneratorClick, 1, 0},
    {app::ckAdresy, &Tfrm_Main::btn_AdresyClick, 0, 1},   {app::ckMagazyn, &Tfrm_Main::btn_MagazynClick, 1, 1},
    {app::ckSprzedaz, &Tfrm_Main::btn_SprzedazClick, 0, 2}, {app::ckZakupy, &Tfrm_Main::btn_ZakupyClick, 1, 2},
    {app::ckPZ, &Tfrm_Main::btn_PZClick, 0, 3},           {app::ckWyroby, &Tfrm_Main::btn_WyrobyClick, 1, 3},
};

}  // namespace

// Gives the place of the window's inside, without its frame. On a free area of 1920 x 1080 at 0,0
// with no frame, 806 x 627 lands at x = (1920 - 806) / 2 = 557 and y = 453 / 2 = 226. An empty
// area means no screen is known, and the wanted size is kept at 0,0.
QRect FittedGeometry(const QRect& available, const QSize& wanted, const QSize& minimum, const QMargins& frame) {
  if (available.isEmpty()) return QRect(QPoint(0, 0), wanted);
  const QRect inside = available.marginsRemoved(frame);
  // The minimum is applied last and so wins over the screen: with 500 pixels free and a minimum
  // height of 550, 627 is cut to 500 and then raised to 550. The window then sticks out at the
  // bottom, not at the top.
  const QSize size = wanted.boundedTo(inside.size()).expandedTo(minimum);
  // Centred in the free area; a window larger than it starts at its top left.
  const QPoint centred(inside.x() + std::max(0, (inside.width() - size.width()) / 2),
                       inside.y() + std::max(0, (inside.height() - size.height()) / 2));
  return QRect(centred, size);
}

// Members are initialised in the order the class declares them, so progressBox_ has to be declared
// before workbench_, whose initialiser already calls progressBox_->Session().
Tfrm_Main::Tfrm_Main(app::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      progressBox_(std::make_unique<ProgressBox>(this)),
      workbench_(*this, dialogs, progressBox_->Session()) {
  setObjectName(QStringLiteral("frm_Main"));
  setWindowTitle(QStringLiteral("Konwersja danych program ORVEX z wersji ORVEX-B do ORVEX-A"));
  // A sans serif of Arial's widths at 11 pixels (8 points at 96 dpi): the size and
  // widths the layout was drawn for, so that the longest captions fit their buttons.
  QFont small = font();
  small.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), small.family()});
  small.setPixelSize(11);
  setFont(small);

  QSplitter* spl1 = Splitter("spl1");
  spl1->addWidget(BuildLeftPart());
  spl1->addWidget(BuildRightPart());
  // All width gained by enlarging the window goes to the right part; the tree keeps its width. At
  // the start the right part gets 806 - 353 - 8 = 445 pixels.
  spl1->setStretchFactor(0, 0);
  spl1->setStretchFactor(1, 1);
  spl1->setSizes({kLeftPartWidth, kWindowWidth - kLeftPartWidth - kSplitterWidth});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(spl1);
  // lv_1 is set by BuildRightPart, so this cannot come earlier. SetUpKeyboard in turn searches the
  // window's children, and so needs spl1 already added to the layout.
  sourceRows_ = std::make_unique<PaneRows>(*lv_1);
  SetUpKeyboard();

  // Never smaller than its controls need: the action buttons side by side, the
  // step panels, a few rows of each pane.
  setMinimumSize(minimumSizeHint());
  // The frame that a window manager puts around the window is known only once
  // it is shown; the window is fitted again then (FitFrameIntoScreen).
  setGeometry(FittedGeometry(FreeArea(), QSize(kWindowWidth, kWindowHeight), minimumSize(), QMargins()));
  // From here on resizes of pnl_1 reach workbench_ through eventFilter; by now the panes and spl2
  // exist for it to work on.
  pnl_1->installEventFilter(this);
}

Tfrm_Main::~Tfrm_Main() {
  // The tree's models go first: their loading thread uses the icon provider.
  tv_1->setModel(nullptr);
  // The proxy goes before the model it reads from. Both are children of the window, but left to
  // QObject's destructor they would outlive the window's own members; deleting them here also
  // takes them off the list of children, so they are not deleted twice.
  delete folders_;
  delete fileSystem_;
}

QPushButton* Tfrm_Main::OkButton(const char* name, int width) {
  auto* button = new QPushButton(CheckMark(), QStringLiteral("OK"));
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(width, 25);
  return button;
}

// Fills in tv_1, lbl_Dir, folders_ and fileSystem_ on the way. The returned panel has no parent
// yet; the splitter it is added to takes it over.
QWidget* Tfrm_Main::BuildLeftPart() {
  QFrame* pnl_2 = Panel("pnl_2");
  auto* layout = new QVBoxLayout(pnl_2);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* top = new QWidget;
  top->setFixedHeight(25);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(6, 0, 6, 0);
  topLayout->addWidget(Label("lbl_1", QStringLiteral("1) Katalog danych ORVEX")));
  layout->addWidget(top);

  auto* fileSystem = new QFileSystemModel(this);
  fileSystem_ = fileSystem;
  // The icon provider, the options and the filter are set before setRootPath, so that what the
  // model reads from then on already follows them.
  fileSystem->setIconProvider(&folderIcons_);
  fileSystem->setOption(QFileSystemModel::DontWatchForChanges);  // the tree does not follow the disk
  fileSystem->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  fileSystem->setReadOnly(true);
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
    // A node with entries still to fetch is left to the normal loading; only one that was loaded
    // before needs reading again.
    if (!folders_->canFetchMore(node)) folders_->ReadAgain(node);
  });
  auto* readAgain = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(readAgain, &QShortcut::activated, this, &Tfrm_Main::ReadOpenFoldersAgain);
  tv_1->expand(folders_->ComputerIndex());
  // The view shows folders_, so an index of the file system model has to be mapped before the tree
  // can use it.
  tv_1->expand(folders_->mapFromSource(fileSystem->index(QtPath(app::kStartRoot))));
  layout->addWidget(tv_1, 1);

  auto* bottom = new QWidget;
  bottom->setFixedHeight(83);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(6, 4, 6, 4);
  bottomLayout->setSpacing(4);
  bottomLayout->addWidget(Label("lbl_2", QStringLiteral("2) zatwierdź wybrany katalog")));
  QPushButton* btn_1 = OkButton("btn_1", 129);
  connect(btn_1, &QPushButton::clicked, this, &Tfrm_Main::btn_1Click);
  bottomLayout->addWidget(btn_1, 0, Qt::AlignLeft);
  lbl_Dir = BoldMaroonLabel("lbl_Dir", QStringLiteral("<<nie wybrano katalogu>>"));
  bottomLayout->addWidget(lbl_Dir);
  bottomLayout->addStretch(1);
  layout->addWidget(bottom);
  return pnl_2;
}

// The button comes ready made, with its click already connected; the label takes all the height
// the button row leaves.
QWidget* Tfrm_Main::BuildStepPanel(const char* name, int height, const char* labelName, const QString& text,
                                   QPushButton* button) {
  QFrame* panel = Panel(name, QFrame::Raised);
  panel->setFixedHeight(height);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 1, 4, 1);
  layout->setSpacing(0);
  QLabel* label = Label(labelName, text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(label, 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // The button stands 176 pixels from the panel's edge.
  row->addSpacing(176 - panel->frameWidth() - layout->contentsMargins().left());
  row->addWidget(button);
  row->addStretch(1);
  layout->addLayout(row);
  return panel;
}

// label and pane are references to the window's own pointers, which this sets; one method thus
// builds both the source and the target side.
QWidget* Tfrm_Main::BuildPaneSide(const char* name, const char* labelName, QLabel*& label, const char* buttonName,
                                  const QString& buttonText, void (Tfrm_Main::*click)(), FilePane*& pane,
                                  const char* paneName) {
  QFrame* side = Panel(name);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  label = BoldMaroonLabel(labelName, QtText(app::kStartLabel));
  label->setContentsMargins(4, 0, 0, 0);
  layout->addWidget(label);
  auto* button = new QPushButton(buttonText);
  button->setObjectName(QString::fromLatin1(buttonName));
  button->setFixedSize(185, 23);
  connect(button, &QPushButton::clicked, this, click);
  layout->addWidget(button, 0, Qt::AlignLeft);
  // The pane lists its folder while it is being made, and throws PaneRootError if that cannot be
  // opened. Nothing here catches it, so kStartRoot must name a readable folder for the window to
  // come up.
  pane = new FilePane(QtPath(app::kStartRoot));
  pane->setObjectName(QString::fromLatin1(paneName));
  layout->addWidget(pane, 1);
  return side;
}

QWidget* Tfrm_Main::BuildRightPart() {
  QFrame* right = Panel("pnl_1");
  pnl_1 = right;
  auto* layout = new QVBoxLayout(right);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QPushButton* btn_2 = OkButton("btn_2", 75);
  connect(btn_2, &QPushButton::clicked, this, &Tfrm_Main::btn_2Click);
  layout->addWidget(BuildStepPanel(
      "Panel1", 55, "Label1",
      QStringLiteral("3a) zmień nazwę bieżącego folderu i pozostaw jako kopię zapasową (zalecane) "), btn_2));
  QPushButton* btn_33 = OkButton("btn_33", 75);
  connect(btn_33, &QPushButton::clicked, this, &Tfrm_Main::btn_33Click);
  layout->addWidget(BuildStepPanel(
      "pnl_6", 56, "Label2",
      QStringLiteral("3b) nie ufam automatom. Sam dokonam wyboru folderów źródłowych i docelowych (niezalecane)"),
      btn_33));

  QFrame* pnl_7 = Panel("pnl_7");
  auto* sides = new QVBoxLayout(pnl_7);
  sides->setContentsMargins(0, 0, 0, 0);
  sides->setSpacing(0);
  spl2 = Splitter("spl2");
  spl2->addWidget(BuildPaneSide("pnl_9", "lbl_FilesIn", lbl_FilesIn, "btn_3",
                                QStringLiteral("zmień katalog ŻRÓDŁOWY"), &Tfrm_Main::btn_3Click, lv_1, "lv_1"));
  spl2->addWidget(BuildPaneSide("pnl_10", "lbl_FilesOUT", lbl_FilesOUT, "btn_4",
                                QStringLiteral("zmień katalog DOCELOWY"), &Tfrm_Main::btn_4Click, lv_2, "lv_2"));
  // The target side takes the extra width when spl2 grows, until workbench_ sets the source side
  // through SetSourceSideWidth.
  spl2->setStretchFactor(1, 1);
  sides->addWidget(spl2, 1);
  sides->addWidget(BuildActionArea());
  layout->addWidget(pnl_7, 1);

  connect(lv_1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::lv_1ColumnClick);
  connect(lv_2->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::lv_2ColumnClick);
  // A failed rename in either pane is reported through the workbench, so both take the same path
  // to the user.
  for (FilePane* pane : {lv_1, lv_2})
    connect(&pane->Model(), &PaneModel::RenameFailed, this,
            [this](const QString& text) { workbench_.ShowStandardError(CoreText(text)); });
  return right;
}

QWidget* Tfrm_Main::BuildActionArea() {
  QFrame* pnl_8 = Panel("pnl_8");
  pnl_8->setFixedHeight(171);
  // The buttons stand at fixed places, outside any layout: the area keeps room for both columns.
  pnl_8->setMinimumWidth(2 + 2 * kActionButtonWidth);
  auto* layout = new QVBoxLayout(pnl_8);
  layout->setContentsMargins(0, 0, 0, 0);
  QFrame* header = Panel("", QFrame::Raised);
  header->setFixedHeight(25);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(6, 0, 6, 0);
  QLabel* lbl_3 =
      Label("lbl_3", QStringLiteral("Wskaż plik w katalogu źródłowym i wybierz odpowiednią akcję"));
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  lbl_3->setFont(arial);
  Paint(lbl_3, kMaroon);
  headerLayout->addWidget(lbl_3);
  layout->addWidget(header);
  layout->addStretch(1);

  for (const ActionPlace& place : kActionPlaces) {
    // The result is used without a check: each kind in kActionPlaces must be one that FindKind
    // knows.
    const app::KindInfo& info = *app::FindKind(place.kind);
    auto* button = new QPushButton(QString::fromUtf8(info.caption), pnl_8);
    button->setObjectName(QString::fromLatin1(info.button));
    // Row 0 starts right below the header, which is 25 high. Column 1, row 2 stands at x = 1 + 176
    // = 177 and y = 25 * 3 = 75; the last row ends at 125, inside the area's 171.
    button->setGeometry(1 + place.column * kActionButtonWidth, kActionButtonHeight * (place.row + 1),
                        kActionButtonWidth, kActionButtonHeight);
    connect(button, &QPushButton::clicked, this, place.handler);
  }
  return pnl_8;
}

// Must run after all controls are in the window and named, since it finds them by name.
void Tfrm_Main::SetUpKeyboard() {
  // The window's reading order: the tree and its OK, steps 3a and 3b, the folder
  // buttons, the panes, then the action buttons row by row.
  std::vector<const char*> order = {"tv_1", "btn_1", "btn_2", "btn_33", "btn_3", "btn_4", "lv_1", "lv_2"};
  for (const ActionPlace& place : kActionPlaces) order.push_back(app::FindKind(place.kind)->button);
  QWidget* previous = nullptr;
  for (const char* name : order) {
    // The control is used without a null check, so a name in the list has to match an object name
    // exactly; renaming a control means changing it here too.
    auto* control = findChild<QWidget*>(QString::fromLatin1(name));
    control->setFocusPolicy(Qt::StrongFocus);
    // setTabOrder links just two controls, so the chain is built pair by pair, each control
    // following the one before it.
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
  // The search covers the whole window, so a button added to it later gets its access key and the
  // Enter handling without being listed.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setText(QtText(app::WithAccessKey(CoreText(button->objectName()), CoreText(button->text()))));
    button->installEventFilter(this);  // Enter presses it, as Space does
  }
  tv_1->setFocus();
}

void Tfrm_Main::ReadOpenFoldersAgain() {
  // Held in a std::function so that the lambda can call itself. A closed folder ends the descent:
  // it is read again when the user opens it.
  const std::function<void(const QModelIndex&)> readOpen = [&](const QModelIndex& node) {
    if (!tv_1->isExpanded(node)) return;
    folders_->ReadAgain(node);
    for (int row = 0; row < folders_->rowCount(node); ++row) readOpen(folders_->index(row, 0, node));
  };
  readOpen(folders_->ComputerIndex());
}

// Empty when there is no screen; both the constructor, through FittedGeometry, and event() then
// leave the window unfitted.
QRect Tfrm_Main::FreeArea() const {
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  return shownOn != nullptr ? shownOn->availableGeometry() : QRect();
}

bool Tfrm_Main::event(QEvent* event) {
  // The first time the window stands in a frame (the window manager's frame is
  // known once it is shown, at the latest when it is first activated), the
  // frame too must fit the screen.
  if (!frameFitted_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                        event->type() == QEvent::WindowActivate) &&
      frameGeometry() != geometry()) {
    // Set before the resize and move below, as these send Resize and Move events that come back
    // into this method. It also makes the fitting happen once, so the user may later drag the
    // window partly off the screen.
    frameFitted_ = true;
    // The subtractions are turned round for right and bottom so that all four margins come out
    // positive: inside at x = 100 and frame at x = 92 give a left margin of 8.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QRect area = FreeArea();
    if (!area.isEmpty() && !area.contains(frameGeometry())) {
      // Fits the size the window has now, not the one it was created with.
      const QRect fitted = FittedGeometry(area, size(), minimumSize(), frame);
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
    // Enter on the number pad carries the keypad modifier, so that one is ignored; with Ctrl, Alt
    // or Shift held the key goes on as usual.
    if (button != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // A held key presses the button once: the repeats are swallowed too, so that they neither
      // start a conversion again nor reach another control.
      if (!key->isAutoRepeat()) button->click();
      return true;
    }
  }
  // The layout has already given pnl_1's children their new sizes when this runs.
  if (watched == pnl_1 && event->type() == QEvent::Resize) pnl_1Resize();
  return QWidget::eventFilter(watched, event);
}

void Tfrm_Main::btn_1Click() { workbench_.btn_1Click(); }
void Tfrm_Main::btn_2Click() { workbench_.btn_2Click(); }
void Tfrm_Main::btn_33Click() { workbench_.btn_33Click(); }
void Tfrm_Main::btn_3Click() { workbench_.btn_3Click(); }
void Tfrm_Main::btn_4Click() { workbench_.btn_4Click(); }
void Tfrm_Main::pnl_1Resize() { workbench_.pnl_1Resize(); }
void Tfrm_Main::lv_1ColumnClick(int column) { workbench_.lv_1ColumnClick(column); }
void Tfrm_Main::lv_2ColumnClick(int column) { workbench_.lv_2ColumnClick(column); }
// The action handlers differ only in the kind they pass; they exist as separate methods because
// kActionPlaces stores a pointer to each.
void Tfrm_Main::btn_CopyClick() { workbench_.ConvertSelected(app::ckCopy); }
void Tfrm_Main::btn_AdresyClick() { workbench_.ConvertSelected(app::ckAdresy); }
void Tfrm_Main::btn_SprzedazClick() { workbench_.ConvertSelected(app::ckSprzedaz); }
void Tfrm_Main::btn_MagazynClick() { workbench_.ConvertSelected(app::ckMagazyn); }
void Tfrm_Main::btn_ZakupyClick() { workbench_.ConvertSelected(app::ckZakupy); }
void Tfrm_Main::btn_PZClick() { workbench_.ConvertSelected(app::ckPZ); }
void Tfrm_Main::btn_WyrobyClick() { workbench_.ConvertSelected(app::ckWyroby); }
void Tfrm_Main::btn_GeneratorClick() { workbench_.ConvertSelected(app::ckGenerator); }

// Empty when nothing is selected. The tree allows one selected row, so the first is the only one.
std::string Tfrm_Main::SelectedFolder() const {
  const QModelIndexList selected = tv_1->selectionModel()->selectedRows();
  if (selected.isEmpty()) return {};
  const QModelIndex node = selected.constFirst();
  // The computer has no path: its name is taken, and it names no folder.
  if (folders_->IsComputer(node)) return CoreText(node.data().toString());
  // The selected index belongs to the proxy, and filePath needs one of the file system model,
  // hence mapToSource.
  return CorePath(folders_->Folders().filePath(folders_->mapToSource(node)));
}

// The label itself holds the text: until SetDataFolderLabel is called, this returns the
// placeholder put there by BuildLeftPart, not an empty string.
std::string Tfrm_Main::DataFolderLabel() const { return CoreText(lbl_Dir->text()); }

void Tfrm_Main::SetDataFolderLabel(const std::string& text) { lbl_Dir->setText(QtText(text)); }

void Tfrm_Main::SetPaneLabel(app::Pane pane, const std::string& text) {
  (pane == app::Pane::Source ? lbl_FilesIn : lbl_FilesOUT)->setText(QtText(text));
}

std::string Tfrm_Main::PaneRoot(app::Pane pane) const { return CorePath(PaneOf(pane).Root()); }

// Passes on PaneRootError when the folder cannot be opened, and the pane then still shows the old
// one. The label above the pane is not touched; that takes a separate SetPaneLabel.
void Tfrm_Main::SetPaneRoot(app::Pane pane, const std::string& root) { PaneOf(pane).SetRoot(QtPath(root)); }

const app::SourceRows& Tfrm_Main::SourceSelection() const { return *sourceRows_; }

int Tfrm_Main::RightPartWidth() const { return pnl_1->width(); }

void Tfrm_Main::SetSourceSideWidth(int width) {
  // The target side gets what is left beside the handle: with spl2 at 445 and a width of 200, 445
  // - 200 - 8 = 237. A width beyond the splitter gives 0 instead of a negative size, and the
  // splitter still keeps both sides at their minimum.
  spl2->setSizes({width, std::max(0, spl2->width() - width - spl2->handleWidth())});
}

int Tfrm_Main::ColumnWidth(app::Pane pane, app::PaneColumn column) const { return PaneOf(pane).columnWidth(column); }

void Tfrm_Main::SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) {
  PaneOf(pane).setColumnWidth(column, width);
}

void Tfrm_Main::SortPane(app::Pane pane, int column) {
  // The column is captured by value, so the comparison does not depend on this call's parameter
  // still existing.
  PaneOf(pane).SortItems([column](const PaneItem& a, const PaneItem& b) { return ComparePaneItems(a, b, column); });
}

std::string Tfrm_Main::ProgramFileName() const {
  return CoreText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace orvex::qt
