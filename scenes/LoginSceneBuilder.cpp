/*
 * Builds the login screen as one tree under "Canvas": splash, login panel, web login,
 * registration, forgotten password and the dialogs over them. Each build function creates one
 * panel and stores its fields in the handler that works them, and Build then connects the panels
 * with each other. Everything but the canvas and two empty holder objects starts hidden; the
 * SplashScreen component receives the splash and the login panel to show. OpenPanelWhenShown is a
 * separate entry that waits for the login panel and then opens one of the forms, finding them by
 * the object names given here.
 */
#include "scenes/LoginSceneBuilder.h"

#include <memory>

#include "art/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "login/CheckInternet.h"
#include "login/GameLoginHandler.h"
#include "login/RegistrationHandler.h"
#include "login/SplashScreen.h"
#include "login/WebLoginHandler.h"
#include "scenes/LayoutKit.h"
#include "scenes/LoginFormKit.h"
#include "scenes/SharedManagersBuilder.h"
#include "session/GameNetworkManager.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"
#include "ui/ProgressDialogController.h"
#include "ui/QuitOnEscapeOrBack.h"

using namespace LayoutKit;
using namespace LoginFormKit;

namespace {
constexpr float Width = 1280.f;
constexpr float Height = 720.f;

// The game's mark: a gold disc with the four suits and the name. Everything turns and scales with it.
void BuildLogo(GameObject* parent, Vector3 at, float size) {
    GameObject* logo = MakeObject("Logo", parent, at, size, size);
    AddImage(logo, "", Gold, true);
    // The ring is a fixed 8 units wide whatever the logo's size, while the texts below scale with
    // it.
    GameObject* inner = MakeObject("Inner", logo, Vector3::Zero(), size - 16.f, size - 16.f);
    AddImage(inner, "", FeltDark, true);
    // Font sizes are fractions of the logo's size, cut to whole numbers: at 320 the suits get 45,
    // the name 71 and the kind 29; at 300 they get 42, 66 and 27.
    Text* suits = MakeText("Suits", logo, "\u2660 \u2665 \u2666 \u2663", static_cast<int>(size / 7.f),
                           {0.f, -size * 0.2f, 0.f}, size, size / 5.f);
    suits->color = Cream;
    Text* name = MakeText("Name", logo, "POKER", static_cast<int>(size / 4.5f), {0.f, size * 0.06f, 0.f}, size,
                          size / 3.5f);
    name->bold = true;
    name->color = Gold;
    Text* kind = MakeText("Kind", logo, "Texas Hold'em", static_cast<int>(size / 11.f), {0.f, size * 0.27f, 0.f},
                          size, size / 8.f);
    kind->color = Cream;
}

// The splash panel: the felt with the logo as its first child, the part the animation moves.
GameObject* BuildSplashPanel(GameObject* parent, const std::string& name) {
    GameObject* panel = MakeObject(name, parent, Vector3::Zero(), Width, Height);
    panel->AddComponent<Image>()->color = FeltDark;
    // Has to stay the first object made in the panel. The template and its copy both come from
    // this function, so the child order is the same in both.
    BuildLogo(panel, {0.f, -20.f, 0.f}, 320.f);
    MakeText("Tagline", panel, "Play hold'em with friends and players everywhere", 26, {0.f, 260.f, 0.f}, 1000.f,
             40.f);
    return panel;
}

// Made hidden. The buttons go to the GameLoginHandler, which sits on an object of its own and so
// stays active while this panel is off. OpenPanelWhenShown looks the panel up as
// "Canvas/LoginScreen", so a new name has to be changed there too.
GameObject* BuildLoginPanel(GameObject* canvas, GameLoginHandler* login) {
    GameObject* panel = MakeObject("LoginScreen", canvas, Vector3::Zero(), Width, Height, false);
    AddImage(panel, AssetPaths::TableFelt, Felt);
    BuildLogo(panel, {-330.f, -10.f, 0.f}, 300.f);
    Text* welcome = MakeText("Welcome", panel, "Welcome to the table", 40, {250.f, -250.f, 0.f}, 560.f, 56.f);
    welcome->bold = true;
    welcome->color = Gold;
    MakeText("Choose", panel, "Choose how to sign in", 24, {250.f, -200.f, 0.f}, 560.f, 36.f);
    login->Btn_LoginWithGuest =
        MakePlainButton("Btn_LoginWithGuest", panel, {250.f, -110.f, 0.f}, 480.f, 76.f, GuestGold, "PLAY AS GUEST", 28);
    login->Btn_LoginWithFacebook = MakePlainButton("Btn_LoginWithFacebook", panel, {250.f, -14.f, 0.f}, 480.f, 76.f,
                                                   FacebookBlue, "LOGIN WITH FACEBOOK", 28);
    login->Btn_WebLogin = MakePlainButton("Btn_WebLogin", panel, {130.f, 80.f, 0.f}, 236.f, 66.f, ButtonDark, "LOGIN");
    login->Btn_Register =
        MakePlainButton("Btn_Register", panel, {370.f, 80.f, 0.f}, 236.f, 66.f, ButtonDark, "REGISTER");
    Button* reward = MakePlainButton("Btn_GetChipReward", panel, {250.f, 186.f, 0.f}, 480.f, 70.f,
                                     {0.10f, 0.12f, 0.11f, 0.95f}, "", 22);
    // Fetches the label MakePlainButton made, by its name and without a null check. The handler
    // gets both the button and this label, so it can replace the starting text.
    Text* benefit = reward->gameObject().Find("Caption")->GetComponent<Text>();
    benefit->text = "Sign up and get a chips reward";
    benefit->color = Gold;
    login->Btn_GetChipReward = reward;
    login->BenefitText = benefit;
    return panel;
}

// `slot` refers to a field of the calling handler, so one function serves both forms. On a panel
// of 640 by 540 the button is centred at (280, -230), which leaves 14 units to the top and right
// edges.
void BuildCloseButton(GameObject* panel, float width, float height, Ref<Button>& slot) {
    slot = MakePlainButton("ButtonClose", panel, {width / 2.f - 40.f, -height / 2.f + 40.f, 0.f}, 52.f, 52.f,
                           ButtonDark, "X", 26);
}

// Returns the modal, the object to switch on and off, while the controls are placed in the panel
// inside it. The handler is on the modal as well, so it is inactive until the form is opened.
GameObject* BuildWebLoginPanel(GameObject* canvas, GameObject* loginPanel) {
    constexpr float W = 640.f, H = 540.f;
    GameObject* panel = MakeModal("WebLoginPanel", canvas, W, H);
    GameObject* modal = panel->Parent();
    // Being 140 narrower than the panel, the centred title ends at x 250, just short of the close
    // button, which begins at 254. The other forms keep the same margin.
    Text* title = MakeText("Title", panel, "LOGIN", 34, {0.f, -H / 2.f + 40.f, 0.f}, W - 140.f, 48.f);
    title->bold = true;
    title->color = Gold;
    auto* web = modal->AddComponent<WebLoginHandler>();
    BuildCloseButton(panel, W, H, web->ButtonClose);
    web->GameLoginPanel = loginPanel;
    MakeText("EmailCaption", panel, "E-mail address", 20, {0.f, -160.f, 0.f}, 520.f, 28.f, TextAlignment::Left);
    web->IF_EmailId = MakeField("IF_EmailId", panel, {0.f, -124.f, 0.f}, 520.f, "name@example.com",
                                InputContentType::EmailAddress);
    MakeText("PasswordCaption", panel, "Password", 20, {0.f, -74.f, 0.f}, 520.f, 28.f, TextAlignment::Left);
    web->IF_Password =
        MakeField("IF_Password", panel, {0.f, -38.f, 0.f}, 520.f, "Password", InputContentType::Password);
    // Two lines of 260 at x -130 and 130 together span the 520 of the fields above and meet in the
    // middle.
    web->Toggle_SeeUnseePassword = MakeToggle("Toggle_SeeUnseePassword", panel, {-130.f, 20.f, 0.f}, 260.f,
                                              "Show password");
    web->Toggle_RememberMe = MakeToggle("Toggle_RememberMe", panel, {130.f, 20.f, 0.f}, 260.f, "Remember me");
    web->ButtonLogin = MakePlainButton("ButtonLogin", panel, {0.f, 110.f, 0.f}, 320.f, 70.f, GuestGold, "LOGIN", 28);
    // The background has alpha 0, so the button looks like a plain text link, but its image still
    // covers the full 320 by 44.
    Button* forgot = MakePlainButton("ButtonForgotPassword", panel, {0.f, 196.f, 0.f}, 320.f, 44.f,
                                     {0.f, 0.f, 0.f, 0.f}, "Forgot password?", 22);
    forgot->gameObject().Find("Caption")->GetComponent<Text>()->color = Cream;
    web->ButtonForgotPassword = forgot;
    return modal;
}

GameObject* BuildRegisterPanel(GameObject* canvas, GameObject* loginPanel) {
    constexpr float W = 680.f, H = 580.f;
    GameObject* panel = MakeModal("RegisterPanel", canvas, W, H);
    GameObject* modal = panel->Parent();
    Text* title = MakeText("Title", panel, "REGISTER", 34, {0.f, -H / 2.f + 40.f, 0.f}, W - 140.f, 48.f);
    title->bold = true;
    title->color = Gold;
    auto* reg = modal->AddComponent<RegistrationHandler>();
    BuildCloseButton(panel, W, H, reg->ButtonClose);
    reg->GameLoginPanel = loginPanel;
    constexpr float FieldWidth = 540.f;
    // The rows repeat every 86 units: fields at -170, -84 and 2, each with its message 40 below. A
    // field 52 high at -170 ends at -144, its message covers -142 to -118 and the next field
    // begins at -110, so a message never moves the form.
    reg->UserName = MakeField("UserName", panel, {0.f, -170.f, 0.f}, FieldWidth, "User name");
    reg->UserName_ValidationMsg = MakeValidationLabel("UserName_ValidationMsg", panel, {0.f, -130.f, 0.f}, FieldWidth);
    reg->EmailId = MakeField("EmailId", panel, {0.f, -84.f, 0.f}, FieldWidth, "E-mail address",
                             InputContentType::EmailAddress);
    reg->EmailID_ValidationMsg = MakeValidationLabel("EmailID_ValidationMsg", panel, {0.f, -44.f, 0.f}, FieldWidth);
    reg->Password = MakeField("Password", panel, {0.f, 2.f, 0.f}, FieldWidth, "Password (6 characters or more)",
                              InputContentType::Password);
    reg->Password_ValidationMsg = MakeValidationLabel("Password_ValidationMsg", panel, {0.f, 42.f, 0.f}, FieldWidth);
    reg->TermsNConditions = MakeToggle("TermsNConditions", panel, {0.f, 92.f, 0.f}, FieldWidth,
                                       "I accept the terms and conditions");
    reg->ButtonRegister =
        MakePlainButton("ButtonRegister", panel, {0.f, 185.f, 0.f}, 320.f, 70.f, GuestGold, "REGISTER", 28);
    return modal;
}

// This form has no handler of its own: its field, message and submit button go to the
// GameLoginHandler. The web login form is passed in because closing this popup leads back to it.
GameObject* BuildForgetPasswordPopup(GameObject* canvas, GameLoginHandler* login, GameObject* webLogin) {
    constexpr float W = 600.f, H = 380.f;
    GameObject* panel = MakeModal("ForgetPasswordPopup", canvas, W, H);
    GameObject* modal = panel->Parent();
    Text* title = MakeText("Title", panel, "FORGOT PASSWORD", 32, {0.f, -H / 2.f + 40.f, 0.f}, W - 140.f, 48.f);
    title->bold = true;
    title->color = Gold;
    // LayoutKit's MakeButton takes the press action directly and gets no caption, so the "X" is
    // added by hand below. The lambda holds Refs and tests Get() before each use, so a press does
    // nothing to an object that is gone.
    Button* close = MakeButton("ButtonClose", panel, {W / 2.f - 40.f, -H / 2.f + 40.f, 0.f}, 52.f, 52.f, ButtonDark,
                               [modal = Ref<GameObject>(modal), webLogin = Ref<GameObject>(webLogin)] {
                                   if (GameObject* popup = modal.Get()) popup->SetActive(false);
                                   // The `panel` here is the web login form and hides the outer
                                   // variable of the same name.
                                   if (GameObject* panel = webLogin.Get()) panel->SetActive(true);
                               });
    Text* x = MakeText("Caption", &close->gameObject(), "X", 26, Vector3::Zero(), 52.f, 52.f);
    x->bold = true;
    x->color = White;
    MakeText("Hint", panel, "Enter your e-mail address and we will send you a new password.", 22,
             {0.f, -90.f, 0.f}, 520.f, 60.f);
    login->Forget_EmailId = MakeField("Forget_EmailId", panel, {0.f, -10.f, 0.f}, 500.f, "E-mail address",
                                      InputContentType::EmailAddress);
    login->Forget_EmailId_ValidationText =
        MakeValidationLabel("Forget_EmailId_ValidationText", panel, {0.f, 32.f, 0.f}, 500.f);
    login->OnForgetSubmit =
        MakePlainButton("OnForgetSubmit", panel, {0.f, 110.f, 0.f}, 280.f, 66.f, GuestGold, "SUBMIT", 26);
    return modal;
}

// The turning picture and the message go to the controller on the modal. Build gives this one
// dialog to both the login handler and the splash, so a change made for one is seen by the other.
GameObject* BuildProgressDialog(GameObject* canvas) {
    GameObject* panel = MakeModal("ProgressDialog", canvas, 420.f, 220.f);
    GameObject* modal = panel->Parent();
    auto* progress = modal->AddComponent<ProgressDialogController>();
    GameObject* ring = MakeObject("ProgressImage", panel, {0.f, -30.f, 0.f}, 90.f, 90.f);
    AddImage(ring, AssetPaths::TurnRing, Gold);
    progress->ProgressImage = ring;
    progress->Message = MakeText("Message", panel, "Please wait...", 26, {0.f, 60.f, 0.f}, 380.f, 40.f);
    return modal;
}

// No controller here: the OK button just hides the popup, and showing it is left to CheckInternet,
// which receives the returned modal.
GameObject* BuildConnectionPopUp(GameObject* canvas) {
    GameObject* panel = MakeModal("ConnectionPopUp", canvas, 600.f, 280.f);
    GameObject* modal = panel->Parent();
    Text* title = MakeText("Title", panel, "No Internet Connection", 32, {0.f, -90.f, 0.f}, 540.f, 48.f);
    title->bold = true;
    title->color = Gold;
    MakeText("Message", panel, "Please Check Internet Connection!", 26, {0.f, -20.f, 0.f}, 540.f, 60.f);
    Button* ok = MakeButton("ButtonOk", panel, {0.f, 80.f, 0.f}, 200.f, 60.f, GuestGold,
                            [modal = Ref<GameObject>(modal)] {
                                if (GameObject* popup = modal.Get()) popup->SetActive(false);
                            });
    Text* caption = MakeText("Caption", &ok->gameObject(), "OK", 24, Vector3::Zero(), 200.f, 60.f);
    caption->bold = true;
    caption->color = White;
    return modal;
}

// Each test keeps a second instance from being made when the managers already exist, for example
// when the lobby was opened first.
void EnsureManagers() {
    if (!GameNetworkManager::Instance) GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    if (!GamePopup::Instance()) BuildGamePopup();
    if (!GameSoundManger::Instance()) BuildGameSoundManger();
}
}  // namespace

void LoginSceneBuilder::Register(SceneManager& scenes) { scenes.Register(Name, &LoginSceneBuilder::Build); }

// The order follows what each step needs: the login panel before the two forms that keep a pointer
// to it, and the web login form before the popup that returns to it. The dialogs have to come
// after all panels, so references to them are filled in at the end.
void LoginSceneBuilder::Build(Scene&) {
    EnsureManagers();
    // Has no parent, so its position is on the screen: (640, 360) puts its centre in the middle,
    // and the panels at zero cover it fully.
    GameObject* canvas = MakeObject("Canvas", nullptr, {Width / 2.f, Height / 2.f, 0.f}, Width, Height);
    AddImage(canvas, "", FeltDark);
    canvas->AddComponent<QuitOnEscapeOrBack>();

    // The template of the animated copy stays hidden; the copy is what shows.
    GameObject* splash = BuildSplashPanel(canvas, "SplashScreen");
    splash->SetActive(false);

    // An empty holder of size zero: it draws nothing and keeps the handler active whichever panel
    // is hidden.
    GameObject* loginObject = MakeObject("GameLoginHandler", canvas, Vector3::Zero(), 0.f, 0.f);
    auto* login = loginObject->AddComponent<GameLoginHandler>();
    GameObject* loginPanel = BuildLoginPanel(canvas, login);
    GameObject* webLogin = BuildWebLoginPanel(canvas, loginPanel);
    GameObject* registerPanel = BuildRegisterPanel(canvas, loginPanel);
    GameObject* forget = BuildForgetPasswordPopup(canvas, login, webLogin);
    // The dialogs come last, so they are drawn over every panel.
    GameObject* progress = BuildProgressDialog(canvas);
    AlertDialogController* alert = MakeAlertDialog("AlertDialog", canvas);
    // Set here and not in BuildRegisterPanel because the alert has to be made after the form to be
    // drawn over it. The handler is on the modal, which is what BuildRegisterPanel returned.
    registerPanel->GetComponent<RegistrationHandler>()->alertDialogController = alert;
    GameObject* connection = BuildConnectionPopUp(canvas);

    login->ProgressDialog = progress;
    login->AlertDialog = alert;
    login->WebLoginPanel = webLogin;
    login->RegisterPanel = registerPanel;
    login->ForgetPasswordPopup = forget;

    // The component goes on the canvas and not on the popup, which starts hidden and would keep it
    // inactive.
    canvas->AddComponent<CheckInternet>()->ConnectionPopUp = connection;

    GameObject* startUp = MakeObject("StartUp", canvas, Vector3::Zero(), 0.f, 0.f);
    auto* start = startUp->AddComponent<SplashScreen>();
    start->_GameSplashScreen = splash;
    start->_LoginScreen = loginPanel;
    start->ProgressDialog = progress;
    // Stores a function and not an object: the panel is built when the prefab is used, under the
    // parent given then. The lambda captures nothing, so it does not depend on the template or on
    // this call.
    start->SplashCopy = Prefab([](GameObject* parent) { return BuildSplashPanel(parent, "SplashScreenCopy"); });
}

// "web" and "register" select their forms; every other string, an empty one included, opens the
// forgotten password popup. The poll keeps a reference to the engine, which has to outlive it.
void LoginSceneBuilder::OpenPanelWhenShown(Engine& engine, const std::string& panel) {
    const std::string path = panel == "web" ? "Canvas/WebLoginPanel"
                             : panel == "register" ? "Canvas/RegisterPanel"
                                                   : "Canvas/ForgetPasswordPopup";
    // The lambda needs the id of its own poll, which is known only after AddFramePoll has taken
    // the lambda. The shared pointer gives both sides one place for it: it is written on return
    // and read when the poll ends.
    auto poll = std::make_shared<Engine::PollId>(0);
    *poll = engine.AddFramePoll([&engine, path, poll] {
        // Looked up afresh on each frame, so no pointer to the screen is kept between frames.
        // Until the panel exists and is visible, the poll returns and tries again on the next
        // frame.
        GameObject* login = engine.FindObject("Canvas/LoginScreen");
        if (!login || !login->ActiveInHierarchy()) return;
        if (GameObject* opened = engine.FindObject(path)) {
            // The popup is used in place of the web login form, and its close button switches that
            // form back on, so the form is switched off before the popup opens.
            if (path != "Canvas/WebLoginPanel" && path != "Canvas/RegisterPanel") {
                if (GameObject* web = engine.FindObject("Canvas/WebLoginPanel")) web->SetActive(false);
            }
            opened->SetActive(true);
        }
        // Reached even if the form was not found, so there is one attempt once the login panel
        // shows. Keep this as the last step: removing the poll may destroy the lambda with its
        // captures.
        engine.RemoveFramePoll(*poll);
    });
}
