/*
 * Shows the room map of one project in a window and keeps it in step with the texts and the caret.
 * Refresh builds the wanted map from the room graph and the filters and posts its layout to a
 * worker; the result comes back through the mailbox to Arrived on the window's own thread, which
 * draws it. FollowCaret, run by a timer, moves the highlight or asks for a new map when the map
 * depends on the caret. Asked numbers the layouts so that late ones are dropped, and Wanted holds
 * the newest map meanwhile.
 */
#include "editor/RoomMapWindow.h"

#include "editor/EditorWindow.h"
#include "editor/ProjectRooms.h"
#include "editor/RoomMapScene.h"
#include "editor/RoomMapView.h"
#include "editor/RoomPlaces.h"
#include "editor/core/LayoutWorker.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <mutex>

// Where the layout thread hands its result in: the window while it lives.
struct RoomMapWindow::Mailbox {
    // Guards Window. The worker holds it from the check until its call is queued, so the window
    // cannot go away in between.
    std::mutex Lock;
    RoomMapWindow* Window = nullptr;
};

namespace {
// The longest side of an exported picture, in pixels: a map of thousands of rooms stays a
// file that viewers open.
constexpr double LargestPicture = 12000;

QToolButton* Button(QWidget* parent, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}
} // namespace

QString RoomMapCaption(const std::string& title)
{
    // The text is in a one-byte code page, so the cut cannot split a character: a title of 250
    // bytes shows its first 200 and an ellipsis.
    constexpr size_t Longest = 200; // as the structure window's caption is cut
    QString shown = Win1251ToQString(title.size() > Longest ? title.substr(0, Longest) : title);
    if (title.size() > Longest)
        shown += QChar(0x2026);
    return QStringLiteral("Карта комнат \"") + shown + QStringLiteral("\"");
}

// Builds the controls and connects them, but asks for no map; the first Refresh comes from
// ShowRoomMap or a signal.
RoomMapWindow::RoomMapWindow(MainFrame& host, ProjectRooms& rooms, int project, QWidget* parent)
    : QMdiSubWindow(parent), Tag(project), Host(host), Rooms(&rooms), Mail(std::make_shared<Mailbox>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A posted layout shares ownership of the mailbox, so it can still look into it after the
    // window is gone.
    Mail->Window = this;

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    Modules = new QComboBox(body);
    Modules->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Entry 0 carries an empty name, which Refresh takes as no filter by file; FillModules leaves
    // it in place.
    Modules->addItem(QStringLiteral("Все модули"), QString());
    Near = new QCheckBox(QStringLiteral("на"), body);
    Hops = new QSpinBox(body);
    Hops->setRange(1, 50);
    Hops->setValue(2);
    auto* hopsText = new QLabel(QStringLiteral("переходов от текущей комнаты"), body);
    ZoomInButton = Button(body, QStringLiteral("+"), QStringLiteral("Крупнее (Ctrl+колесо, +)"));
    ZoomOutButton = Button(body, QStringLiteral("−"), QStringLiteral("Мельче (Ctrl+колесо, -)"));
    FitButton = Button(body, QStringLiteral("Вся карта"), QStringLiteral("Показать всю карту"));
    PngButton = Button(body, QStringLiteral("PNG…"), QStringLiteral("Сохранить карту в PNG"));
    SvgButton = Button(body, QStringLiteral("SVG…"), QStringLiteral("Сохранить карту в SVG"));
    for (QWidget* w : std::initializer_list<QWidget*>{Modules, Near, Hops, hopsText})
        bar->addWidget(w);
    bar->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{ZoomOutButton, ZoomInButton, FitButton, PngButton, SvgButton})
        bar->addWidget(w);
    layout->addLayout(bar);

    Scene = new RoomMapScene(this);
    View = new RoomMapView(body);
    View->setScene(Scene);
    layout->addWidget(View, 1);
    Summary = new QLabel(body);
    Summary->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(Summary);
    setWidget(body);
    resize(640, 480);
    setWindowIcon(TreeIcon(imgRoom));

    View->BoxClicked = [this](int box) { OpenBox(box); };
    connect(ZoomInButton, &QToolButton::clicked, View, &RoomMapView::ZoomIn);
    connect(ZoomOutButton, &QToolButton::clicked, View, &RoomMapView::ZoomOut);
    connect(FitButton, &QToolButton::clicked, this, &RoomMapWindow::FitToWindow);
    connect(PngButton, &QToolButton::clicked, this, &RoomMapWindow::ExportPng);
    connect(SvgButton, &QToolButton::clicked, this, &RoomMapWindow::ExportSvg);
    connect(Modules, &QComboBox::currentIndexChanged, this, &RoomMapWindow::Refresh);
    connect(Near, &QCheckBox::toggled, this, &RoomMapWindow::Refresh);
    // The number of hops matters only while the box before it is ticked.
    connect(Hops, &QSpinBox::valueChanged, this, [this] {
        if (Near->isChecked())
            Refresh();
    });
    // The index tells of a change once the typing pauses.
    connect(&rooms, &ProjectRooms::Changed, this, &RoomMapWindow::Refresh);
    // The caret is polled, which also notices a change of editor without connecting to each one.
    CaretWatch = new QTimer(this);
    CaretWatch->setInterval(200);
    connect(CaretWatch, &QTimer::timeout, this, &RoomMapWindow::FollowCaret);
    CaretWatch->start();
}

RoomMapWindow::~RoomMapWindow()
{
    LayoutWorker::Shared().Forget(this);
    // Waits for a worker that is just handing in. A call it has already queued is dropped by Qt
    // with the window it was meant for.
    std::lock_guard<std::mutex> hold(Mail->Lock);
    Mail->Window = nullptr; // a layout still running finds no one to hand in to
}

// Brings the list of modules in line with the graph's files, keeping the chosen one where it still
// exists.
void RoomMapWindow::FillModules()
{
    const RoomGraph& graph = Rooms->Graph(Tag);
    QStringList names;
    for (const RoomGraph::File& f : graph.Files)
        names << Win1251ToQString(f.Name);
    QStringList shown;
    // From 1, as entry 0 stands for all modules.
    for (int k = 1; k < Modules->count(); ++k)
        shown << Modules->itemData(k).toString();
    if (names == shown)
        return;
    const QString chosen = Modules->currentData().toString();
    // Removing and adding entries changes the current index, and that signal would call Refresh
    // again from within Refresh.
    const QSignalBlocker quiet(Modules);
    while (Modules->count() > 1)
        Modules->removeItem(1);
    for (const QString& name : names)
        Modules->addItem(name, name);
    // When the chosen file is gone findData gives -1, and the choice falls back to all modules.
    Modules->setCurrentIndex(std::max(0, Modules->findData(chosen)));
}

// The index in Known of the room at the caret, or -1 without an editor of this project, or when
// its file is not in the graph. It searches Known, so Refresh must renew that first.
int RoomMapWindow::CurrentRoom() const
{
    // The project's editor in front of its others, also while the map has the focus.
    for (QMdiSubWindow* w : Host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(w);
        if (!editor || editor->Tag != Tag)
            continue;
        const RoomPlace place = PlaceOf(*editor, editor->SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        const int file = Known.FileNamed(place.File);
        // The first matching editor decides, even when its caret is in no room.
        return file < 0 ? -1 : Known.RoomAt(file, place.Line);
    }
    return -1;
}

void RoomMapWindow::Refresh()
{
    if (!Rooms || !Host.Reg().HasProject(Tag))
        return;
    // Before the filter is read, since the chosen module may have vanished from the list.
    FillModules();
    const RoomGraph& graph = Rooms->Graph(Tag);
    // A copy for CurrentRoom, which the caret timer calls between refreshes.
    Known = graph;
    RoomMapFilter filter;
    const QString file = Modules->currentData().toString();
    if (!file.isEmpty())
        filter.File = graph.FileNamed(QStringToWin1251(file));
    // Remembered even without the filter, so that FollowCaret can tell a later move.
    CaretRoom = CurrentRoom();
    if (Near->isChecked()) {
        filter.Around = CaretRoom;
        filter.Hops = Hops->value();
    }
    RoomMap map = BuildRoomMap(graph, filter);
    // Asked is 0 before the first layout; without that test an empty map would equal the empty
    // Wanted and nothing would ever be laid out.
    if (map.SameDrawing(Wanted) && Asked > 0) {
        // Lines moved, nothing that shows: the drawing stays, its places follow.
        Wanted = map;
        // While a layout is running the scene may still show a different map, whose boxes would
        // not fit this one; Arrived takes Wanted then.
        if (!LayingOut())
            Scene->Renew(map);
        FollowCaret();
        return;
    }
    Wanted = map;
    RoomMapShape shape;
    shape.Sizes = RoomMapBoxSizes(map);
    // In the order of the arrows, because Draw pairs lines with arrows by index.
    for (const RoomMap::Arrow& a : map.Arrows)
        shape.Edges.push_back({a.From, a.To});
    // The number this layout must still match when it arrives.
    const std::uint64_t generation = ++Asked;
    Summary->setText(QStringLiteral("Раскладка карты…"));
    std::shared_ptr<Mailbox> mail = Mail;
    // The job gets its own copies of the map and shape and does not touch the window's members,
    // which may change while it runs.
    LayoutWorker::Shared().Post(this, [mail, generation, map = std::move(map), shape = std::move(shape)] {
        RoomMapPlaces places = LayOutRoomMap(shape);
        // Taken after the layout is done, so closing the window does not wait for a long
        // computation.
        std::lock_guard<std::mutex> hold(mail->Lock);
        if (RoomMapWindow* w = mail->Window)
            QMetaObject::invokeMethod(
                w, [w, generation, map, places = std::move(places), sizes = shape.Sizes] { w->Arrived(generation, map, places, sizes); },
                Qt::QueuedConnection);
    });
}

void RoomMapWindow::Arrived(std::uint64_t generation, const RoomMap& map, const RoomMapPlaces& places,
                            const std::vector<MapPoint>& sizes)
{
    // If layout 5 was asked for while 4 was running, the result of 4 is dropped here.
    if (generation != Asked)
        return; // a newer layout is on its way
    Received = generation;
    // The view stays on the room at its centre, at the same zoom.
    const bool first = Drawn == 0;
    std::string centreName;
    RoomMap::Kind centreKind = RoomMap::Kind::Room;
    QPointF offset;
    // Finds the box nearest to the view's centre and how far the centre lies from it. With the
    // centre at (510, 300) and the box at (500, 290) offset is (10, 10); if the new layout puts
    // that box at (800, 100), the view is centred on (810, 110).
    if (!first) {
        const QPointF centre = View->mapToScene(View->viewport()->rect().center());
        double best = -1;
        for (int k = 0; k < Scene->BoxCount(); ++k) {
            const QPointF at = Scene->BoxItem(k)->boundingRect().center();
            const double d = QLineF(at, centre).length();
            if (best < 0 || d < best) {
                best = d;
                // Name and kind are kept rather than the index, which may mean another box in the
                // new map.
                centreName = Scene->Map().Boxes[size_t(k)].Name;
                centreKind = Scene->Map().Boxes[size_t(k)].Is;
                offset = centre - at;
            }
        }
    }
    // The same drawing has the same names, and so the same sizes.
    Scene->Draw(Wanted.SameDrawing(map) ? Wanted : map, places, sizes);
    Placed = places;
    ++Drawn;
    if (first) {
        FitToWindow();
    } else {
        // When the box is not in the new map the view is not centred anew.
        for (int k = 0; k < Scene->BoxCount(); ++k)
            if (Scene->Map().Boxes[size_t(k)].Name == centreName && Scene->Map().Boxes[size_t(k)].Is == centreKind) {
                View->centerOn(Scene->BoxItem(k)->boundingRect().center() + offset);
                break;
            }
    }
    int rooms = 0, missing = 0;
    for (const RoomMap::Box& b : map.Boxes) {
        rooms += b.Is == RoomMap::Kind::Room;
        missing += b.Is == RoomMap::Kind::Missing;
    }
    Summary->setText(QStringLiteral("Комнат: %1, переходов: %2, несуществующих комнат: %3")
                         .arg(rooms)
                         .arg(map.Arrows.size())
                         .arg(missing));
    // -2 stands for not looked up yet. FollowCaret then sets the highlight on the new boxes but
    // does not count it as a move, which would ask for another layout after each one.
    CaretRoom = -2;
    FollowCaret();
    emit Redrawn();
}

void RoomMapWindow::FollowCaret()
{
    if (!Rooms || !Host.Reg().HasProject(Tag))
        return;
    const int room = CurrentRoom();
    // Both must agree: the caret may have stayed while the scene has yet to highlight its room.
    if (room == CaretRoom && Scene->Current() == Scene->Map().BoxOfRoom(room))
        return;
    const bool moved = room != CaretRoom && CaretRoom != -2;
    // Set before Refresh, which may call back here; the room then counts as unmoved and the calls
    // end.
    CaretRoom = room;
    // The map is built around the caret's room, so a new room needs a new map, not just another
    // highlight.
    if (moved && Near->isChecked()) {
        Refresh();
        return;
    }
    // During a layout the scene's boxes may belong to an older map; Arrived calls here again once
    // they are replaced.
    if (!LayingOut())
        Scene->SetCurrent(Scene->Map().BoxOfRoom(room));
}

void RoomMapWindow::FitToWindow()
{
    if (Scene->BoxCount() == 0)
        return;
    // This sets the transform directly, past ZoomBy, so the near or far drawing has to be switched
    // by hand and the limits checked after it.
    View->fitInView(Scene->sceneRect(), Qt::KeepAspectRatio);
    View->FollowZoom();
    // A small map is not blown up past its natural size.
    if (View->Zoom() > 1)
        View->SetZoom(1);
    // A huge map that would need 0.01 is shown at 0.02 and has to be scrolled.
    if (View->Zoom() < RoomMapView::Smallest)
        View->SetZoom(RoomMapView::Smallest);
}

// Goes to the place of a box in the text. It reads the scene's map, which Renew keeps current, so
// the line is right after edits that moved it.
void RoomMapWindow::OpenBox(int box)
{
    const RoomMap& map = Scene->Map();
    if (box < 0 || size_t(box) >= map.Boxes.size() || !Host.Reg().HasProject(Tag))
        return;
    const RoomMap::Box& b = map.Boxes[size_t(box)];
    // A box without a file in the map's list has no place to go to.
    if (b.File < 0 || size_t(b.File) >= map.Files.size())
        return;
    RoomPlace place;
    place.Project = Tag;
    place.File = map.Files[size_t(b.File)];
    place.Line = b.Line;
    place.Column = b.Column;
    ShowPlace(Host, place);
}

namespace {
QString FolderOf(MainFrame& host, int project)
{
    const int p = host.Reg().FindProject(project);
    // The home folder serves when the project is no longer registered.
    return p < 0 ? QDir::homePath() : DiskPath(host.Reg().Projects[size_t(p)].Dir);
}
} // namespace

void RoomMapWindow::ExportPng()
{
    const QString path = Host.Ask().SaveFile(QStringLiteral("Сохранить карту комнат"), FolderOf(Host, Tag),
                                             QStringLiteral("Рисунки PNG (*.png)|*.png"), QStringLiteral("png"));
    // An empty path ends quietly, with neither a file nor a warning.
    if (!path.isEmpty() && !WritePng(path))
        Host.Ask().Warning(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
}

void RoomMapWindow::ExportSvg()
{
    const QString path = Host.Ask().SaveFile(QStringLiteral("Сохранить карту комнат"), FolderOf(Host, Tag),
                                             QStringLiteral("Рисунки SVG (*.svg)|*.svg"), QStringLiteral("svg"));
    if (!path.isEmpty() && !WriteSvg(path))
        Host.Ask().Warning(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
}

bool RoomMapWindow::WritePng(const QString& path)
{
    const QRectF source = Scene->sceneRect();
    // Shrinks, but does not enlarge: 24000 by 6000 gives 0.5 and a picture of 12000 by 3000. Below
    // a scale of 0.35 the boxes come out without names. The 1.0 avoids dividing by zero for an
    // empty scene.
    const double scale = std::min(1.0, LargestPicture / std::max({source.width(), source.height(), 1.0}));
    // At least one pixel each way, as an image of no size cannot be painted on.
    QImage picture((source.size() * scale).toSize().expandedTo(QSize(1, 1)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const bool far = Scene->Far();
    Scene->SetFar(false); // the picture shows every box and arrow whole
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Scene->render(&painter, QRectF(picture.rect()), source);
    }
    // The scene is shared with the view, so its drawing goes back to what the zoom calls for.
    Scene->SetFar(far);
    return picture.save(path, "PNG");
}

bool RoomMapWindow::WriteSvg(const QString& path)
{
    // Written at full size without a limit, as lines and text stay shapes here and not pixels.
    const QRectF source = Scene->sceneRect();
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(source.size().toSize());
    // The scene's rectangle need not begin at zero; render shifts it to the origin, where this
    // view box starts.
    svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
    svg.setTitle(windowTitle());
    QPainter painter;
    // Fails when the file cannot be opened; the scene has not been switched yet, so there is
    // nothing to restore.
    if (!painter.begin(&svg))
        return false;
    const bool far = Scene->Far();
    Scene->SetFar(false);
    Scene->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    Scene->SetFar(far);
    return painter.end();
}

// Brings up the map of the current project, reusing its window if one is open, so a project has
// one map here. Gives null when there is no current project.
RoomMapWindow* ShowRoomMap(MainFrame& host, ProjectRooms& rooms)
{
    Registry& reg = host.Reg();
    const project* current = reg.Current();
    if (!current)
        return nullptr;
    RoomMapWindow* w = nullptr;
    for (QMdiSubWindow* window : host.WorkspaceWindows()) {
        auto* map = qobject_cast<RoomMapWindow*>(window);
        if (map && map->Tag == reg.CurrentProject) {
            w = map;
            break;
        }
    }
    if (!w) {
        w = new RoomMapWindow(host, rooms, reg.CurrentProject);
        host.Workspace()->addSubWindow(w);
    }
    w->setWindowTitle(RoomMapCaption(current->Title)); // the title may have changed
    w->show();
    host.Workspace()->setActiveSubWindow(w);
    // Needed for a new window, which has no map yet; for an open one whose map looks the same it
    // costs no new layout.
    w->Refresh();
    return w;
}
