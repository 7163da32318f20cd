/*
 * Carries out the fakes that write down what the front end asks of its host, and the fixture that
 * drives a real FrontEnd through GUI passes and reads back what it drew. SetUp ties host and front
 * end together both ways, so going home through the host comes back as ResetToHome. Tests work
 * pass by pass: Frame draws once, and Find, FindKind and ShowsText then read the elements that
 * pass left behind. After changing state by hand a test has to draw again before it looks.
 */
#include "frontend/tests/FrontEndFixture.h"

#include <unistd.h>

#include "art/portraits/CommanderPortraits.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/input/Input.h"
#include "ui/VexMenuUi.h"

namespace vex::test {

// A refused open returns before touching anything, so the earlier text and the count of opens stay
// as they were.
bool FakeKeyboard::Open(const std::string& t, const std::string& p, int max) {
    if (!available) return false;
    text = t;
    placeholder = p;
    maxLength = max;
    state = ScreenKeyboardState::Visible;
    ++opens;
    return true;
}

void FakeKeyboard::Close() {
    state = ScreenKeyboardState::Closed;
    ++closes;
}

// Overwrites the id, nick and needsNick of the profile passed in, so a caller only fills in the
// rest, such as the collection. An empty name sets needsNick both in the view and in the profile,
// which keeps the two in agreement.
void FakeAccount::SignInAs(const std::string& n, AccountProfile p) {
    signedIn = true;
    nick = n;
    needsNick = n.empty();
    p.id = "account-1";
    p.nick = n;
    p.needsNick = needsNick;
    profile = std::move(p);
}

// Only requests that really opened land in shown; a refused one also leaves the previous callback
// in place.
bool FakeNameEditor::Show(const std::string& t, int32_t request, std::shared_ptr<CommanderNameCallback> c) {
    if (!works) return false;
    text = t;
    shown.push_back(request);
    callback = std::move(c);
    return true;
}

bool FakeNameEditor::Close(int32_t request) {
    closed.push_back(request);
    return true;
}

void FakeHost::ReturnToMobileMainMenu() {
    calls.push_back("ReturnToMobileMainMenu");
    // The call is noted before the reset, so anything the reset itself records comes after it. The
    // pointer is null until SetUp has built the front end.
    if (front) front->ResetToHome();
}

void FakeHost::SetSoundOn(bool on) {
    sound = on;
    calls.push_back(on ? "SetSoundOn 1" : "SetSoundOn 0");
}

bool FakeHost::MenuConnect(const OnlineJoin& join) {
    joins.push_back(join);
    // The code is added with its own space only when there is one, so a join without a code leaves
    // no trailing space to match.
    calls.push_back(std::string("MenuConnect ") + JoinModeWord(join.mode) + (join.code.empty() ? "" : " " + join.code));
    return connectStarts;
}

void FakeHost::SendLobby(const NetCommand& command) {
    sent.push_back(command);
    calls.push_back("SendLobby " + command.type);
}

void FakeHost::CopyToClipboard(std::string_view text) {
    clipboard = std::string(text);
    calls.push_back("CopyToClipboard");
}

NetPlayer RoomPlayer(int32_t id, const std::string& name, int32_t team, bool ready, bool bot) {
    NetPlayer p;
    p.id = id;
    p.name = name;
    p.team = team;
    p.ready = ready;
    p.bot = bot;
    // Spreads players over commanders 0 to 3 by id: player 3 gets commander 3 and player 4 wraps
    // round to 0.
    p.commander = id % 4;
    return p;
}

NetMessage LobbyMessage(const std::string& room, const std::string& mode, int32_t self, int32_t hostId,
                        bool privateRoom, std::vector<NetPlayer> players) {
    NetMessage m;
    m.type = "lobby";
    m.room = room;
    m.gameMode = mode;
    m.self = self;
    m.host = hostId;
    m.privateRoom = privateRoom;
    m.countdown = -1;
    m.autoFillCountdown = -1;
    m.players = std::move(players);
    return m;
}

void FrontEndTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names of parameterized tests contain slashes, which would turn the one directory name into a
    // nested path.
    std::string tag = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& ch : tag)
        if (ch == '/') ch = '-';
    // The process id and the test's name keep tests running in parallel out of each other's
    // settings files.
    dir = std::filesystem::temp_directory_path() / ("vex-frontend-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The host has to exist first because the front end is built on a reference to it; the pointer
    // back can only be set afterwards.
    host = std::make_unique<FakeHost>(dir / "settings.json");
    front = std::make_unique<FrontEnd>(*host);
    host->front = front.get();
    const std::string fonts = std::string(VEX_TEST_ASSET_DIR) + "/Fonts/";
    ASSERT_TRUE(gui.LoadFonts(fonts + "VexSans.ttf", fonts + "VexSans-Bold.ttf")) << gui.Error();
    CommanderPortraitAtlas::Shared().Load(VEX_TEST_ASSET_DIR);
}

void FrontEndTest::TearDown() {
    VexMenuUi::Release(gui);
    // The shared atlas outlives a single test, so it drops this GUI while the GUI still exists.
    CommanderPortraitAtlas::Shared().Forget(gui);
    std::filesystem::remove_all(dir);
}

GuiInput FrontEndTest::NoPointer() {
    GuiInput in;
    in.pointerPresent = false;
    return in;
}

void FrontEndTest::Frame(GuiInput input) {
    // The clock is the fixture's own and stands still between passes until a test moves it.
    input.time = now;
    gui.BeginFrame(input, screenWidth, screenHeight);
    front->DrawFrontEnd(gui);
    gui.EndFrame();
}

const FrontEndElement* FrontEndTest::Find(const std::string& id) const {
    const FrontEndElement* e = front->Elements().Find(id);
    if (!e) ADD_FAILURE() << "no element \"" << id << "\" on the page";
    return e;
}

Vec2 FrontEndTest::PointerAt(const FrontEndElement& e) const {
    const Rect r = front->Elements().ScreenRect(e);
    // Flips y: on a 720 high screen an element at y 600 and 40 high has its centre at 620 from the
    // bottom, so the pointer goes to 100 from the top.
    return {r.x + r.width / 2, screenHeight - (r.y + r.height / 2)};
}

// True means the element was found and pressed, not that it reacted: a disabled button gives true
// as well. Press and release come in separate passes, as from a real pointer.
bool FrontEndTest::Click(const std::string& id) {
    Frame();
    const FrontEndElement* e = Find(id);
    if (!e) return false;
    // Worked out before the next passes, because they redraw the list that the element pointer
    // looks into.
    const Vec2 p = PointerAt(*e);
    GuiInput down;
    down.pointer = p;
    down.pointerDown = down.pointerHeld = true;
    Frame(down);
    GuiInput up;
    up.pointer = p;
    up.pointerUp = true;
    Frame(up);
    return true;
}

void FrontEndTest::Type(const std::string& text) {
    GuiInput in = NoPointer();
    in.Type(text);
    Frame(in);
}

// Goes through the input path only and draws nothing, so the element list is still that of the
// pass before.
void FrontEndTest::PressEscape() {
    Input in;
    in.BeginFrame();
    in.OnKey(Key::Escape, true);
    front->UpdateFrontEndInput(in);
}

int FrontEndTest::CountKind(const std::string& kind) const {
    int n = 0;
    const FrontEndElements& all = front->Elements();
    for (size_t i = 0; i < all.Count(); ++i) n += kind == all[i].kind;
    return n;
}

const FrontEndElement* FrontEndTest::FindKind(const std::string& kind, int value) const {
    const FrontEndElements& all = front->Elements();
    for (size_t i = 0; i < all.Count(); ++i)
        if (kind == all[i].kind && all[i].value == value) return &all[i];
    return nullptr;
}

bool FrontEndTest::ShowsText(std::string_view text) const {
    const FrontEndElements& all = front->Elements();
    for (size_t i = 0; i < all.Count(); ++i)
        if (all[i].text == text) return true;
    return false;
}

int FrontEndTest::VerticesOfColourIn(const FrontEndElement& e, const Color& colour) const {
    // The element's rectangle in GUI pixels (y down), as the draw list holds vertices.
    const Rect s = front->Elements().ScreenRect(e);
    // With y at 100 and a height of 50 on a 720 high screen, the top edge is 720 - 100 - 50 = 570
    // and the bottom edge 620. The half pixel of slack below keeps vertices lying on the edge in
    // the count.
    const Rect r{s.x, screenHeight - s.y - s.height, s.width, s.height};
    const uint32_t packed = PackColor(colour);
    int n = 0;
    for (const GuiVertex& v : gui.DrawData().Vertices())
        n += v.color == packed && v.x >= r.x - 0.5f && v.x <= r.Right() + 0.5f && v.y >= r.y - 0.5f &&
             v.y <= r.Bottom() + 0.5f;
    return n;
}

}  // namespace vex::test
