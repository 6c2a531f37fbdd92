/*
 * Lays pages out in a row inside the first child and moves that container until one page comes to
 * rest. Dragging moves it directly; on release it either turns one page or coasts on velocity_,
 * and Update then brings it to a page through GoToScreen and lerp_. Starting a drag stops a glide,
 * and starting a glide stops the coasting. DistributePages must run before positioning, since the
 * page count and width come from it.
 */
#include "lobby/PokerHorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"

namespace {
// How fast a released swipe slows down: its speed falls to this share each second.
constexpr float DecelerationPerSecond = 0.135f;
constexpr float StillSpeed = 1.f;
constexpr float CloseEnough = 0.1f;
}  // namespace

GameObject* PokerHorizontalScrollSnap::Container() const {
    return gameObject().ChildCount() > 0 ? gameObject().Child(0) : nullptr;
}

void PokerHorizontalScrollSnap::Awake() {
    childAnchorPoint_ = {0.f, 0.5f, 0.f};
    currentPage_ = StartingScreen;
    panelWidth_ = gameObject().Width();
    panelHeight_ = gameObject().Height();
    UpdateLayout();
    BindPageButtons();
}

void PokerHorizontalScrollSnap::BindPageButtons() {
    GameObject* container = Container();
    if (!container) return;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        auto* button = container->Child(i)->GetComponent<Button>();
        if (!button) continue;
        // Clearing first keeps a repeated binding from running GoToScreen twice; it also drops
        // listeners that others added to the page's button.
        button->onClick.RemoveAllListeners();
        const int page = static_cast<int>(i);
        button->onClick.AddListener(Bind(this, [this, page] { GoToScreen(page); }));
    }
}

void PokerHorizontalScrollSnap::OnEnable() { RefreshItems(); }

void PokerHorizontalScrollSnap::UpdateLayout() {
    lerp_ = false;
    DistributePages();
    if (MaskArea) UpdateVisible();
    SetScrollContainerPosition();
}

void PokerHorizontalScrollSnap::DistributePages() {
    GameObject* container = Container();
    if (!container) return;
    pageCount_ = static_cast<int>(container->ChildCount());
    velocity_ = 0.f;
    const float step = PageStep == 0.f ? 3.f : PageStep;
    // A PageStep of 0 counts as 3: a panel 100 wide then puts its pages 300 apart.
    pageWidth_ = std::trunc(step * panelWidth_);
    for (int i = 0; i < pageCount_; ++i) {
        GameObject* page = container->Child(static_cast<size_t>(i));
        page->SetSize(panelWidth_, panelHeight_);
        page->SetLocalPosition({std::trunc(pageWidth_ * static_cast<float>(i)), 0.f, 0.f});
    }
}

void PokerHorizontalScrollSnap::SetScrollContainerPosition() {
    GameObject* container = Container();
    if (!container || pageCount_ == 0) return;
    currentPage_ = std::clamp(currentPage_, 0, pageCount_ - 1);
    // One page has no range to scroll over: it stays at its start.
    normalizedPosition_ = pageCount_ > 1 ? static_cast<float>(currentPage_) / static_cast<float>(pageCount_ - 1) : 0.f;
    container->SetLocalPosition({PageOffset(currentPage_), 0.f, 0.f});
    scrollStart_ = container->LocalPosition().x;
}

void PokerHorizontalScrollSnap::RefreshItems() {
    DistributePages();
    UpdateVisible();
    // With RestartOnEnable alone the container glides from where it is to StartingScreen; with
    // JumpOnEnable as well it is first set on the current page.
    if (JumpOnEnable || !RestartOnEnable) SetScrollContainerPosition();
    if (RestartOnEnable) GoToScreen(StartingScreen);
}

void PokerHorizontalScrollSnap::UpdateVisible() {
    GameObject* mask = MaskArea.Get();
    GameObject* container = Container();
    if (!mask || !container) return;
    // A mask 600 wide, panels of 200 and a MaskBuffer of 1 keep pages within 500 of the mask's
    // centre active.
    const float reach = mask->Width() / 2.f + panelWidth_ * MaskBuffer;
    const float centre = mask->Position().x;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        GameObject* page = container->Child(i);
        page->SetActive(std::fabs(page->Position().x - centre) <= reach);
    }
}

void PokerHorizontalScrollSnap::ResetChildsPivotToCenter() {
    if (gameObject().ActiveInHierarchy()) StartCoroutine(EnableScalingAfterPhysicsStep());
}

Routine PokerHorizontalScrollSnap::EnableScalingAfterPhysicsStep() {
    // ScalePages does nothing until can is set, so scaling waits for one physics step.
    co_await NextPhysicsStep{};
    can = true;
}

void PokerHorizontalScrollSnap::GoToScreen(int page) {
    if (pageCount_ == 0) return;
    // Clamping makes NextScreen on the last page and PreviousScreen on the first return to the
    // same page.
    page = std::clamp(page, 0, pageCount_ - 1);
    lerpTarget_ = PageOffset(page);
    lerp_ = true;
    settled_ = false;
    velocity_ = 0.f;
    currentPage_ = page;
}

void PokerHorizontalScrollSnap::NextScreen() { GoToScreen(currentPage_ + 1); }

void PokerHorizontalScrollSnap::PreviousScreen() { GoToScreen(currentPage_ - 1); }

int PokerHorizontalScrollSnap::PageUnder(float containerX) const {
    if (pageCount_ == 0 || pageWidth_ <= 0.f) return 0;
    // Rounding picks the nearer page: with pages 300 apart, a container at -460 gives 1.53 and so
    // page 2, if there is one.
    return std::clamp(static_cast<int>(std::lround(-containerX / pageWidth_)), 0, pageCount_ - 1);
}

bool PokerHorizontalScrollSnap::IsSettledOnAPage() const {
    const GameObject* container = Container();
    return !container ||
           std::fabs(container->LocalPosition().x - PageOffset(PageUnder(container->LocalPosition().x))) < CloseEnough;
}

void PokerHorizontalScrollSnap::ScrollToClosestElement() {
    if (const GameObject* container = Container()) GoToScreen(PageUnder(container->LocalPosition().x));
}

void PokerHorizontalScrollSnap::OnBeginDrag(float x) {
    pointerDown_ = true;
    lerp_ = false;
    settled_ = false;
    velocity_ = 0.f;
    dragStart_ = dragLast_ = x;
}

void PokerHorizontalScrollSnap::OnDrag(float x) {
    GameObject* container = Container();
    if (!container || !pointerDown_) return;
    const float delta = x - dragLast_;
    Vector3 at = container->LocalPosition();
    at.x += delta;
    container->SetLocalPosition(at);
    const float dt = Time::deltaTime();
    if (dt > 0.f) velocity_ = delta / dt;
    dragLast_ = x;
}

void PokerHorizontalScrollSnap::OnEndDrag(float x) {
    pointerDown_ = false;
    const float distance = x - dragStart_;
    // A swipe below the threshold, or as long as the panel is wide, is not taken as a page turn;
    // its velocity_ stays for Update to coast on.
    if (UseFastSwipe && std::fabs(distance) >= FastSwipeThreshold && std::fabs(distance) < panelWidth_) {
        velocity_ = 0.f;
        if (distance < 0.f) {
            NextScreen();
        } else {
            PreviousScreen();
        }
    }
}

void PokerHorizontalScrollSnap::Update() {
    GameObject* container = Container();
    if (!container) return;
    if (gameObject().Width() != panelWidth_ || gameObject().Height() != panelHeight_) {
        panelWidth_ = gameObject().Width();
        panelHeight_ = gameObject().Height();
        if (childAnchorPoint_.x != 0.f || childAnchorPoint_.y != 0.f) UpdateLayout();
    }
    const float dt = Time::deltaTime();
    // The released swipe's own motion, slowing down, until it snaps.
    if (!pointerDown_ && velocity_ != 0.f && !lerp_) {
        Vector3 at = container->LocalPosition();
        at.x = std::clamp(at.x + velocity_ * dt, PageOffset(std::max(pageCount_ - 1, 0)), 0.f);
        container->SetLocalPosition(at);
        // Raising to the power dt makes the slowdown independent of the frame rate: half a second
        // leaves about 37 percent of the speed, in however many frames.
        velocity_ *= std::pow(DecelerationPerSecond, dt);
        if (std::fabs(velocity_) < StillSpeed) velocity_ = 0.f;
    }
    if (!lerp_ && velocity_ == 0.f) {
        if (!settled_ && !pointerDown_ && !IsSettledOnAPage()) ScrollToClosestElement();
    }
    if (lerp_) {
        Vector3 at = container->LocalPosition();
        // The share is capped at 1 so that a long frame lands on the target and does not overshoot
        // it.
        at.x += (lerpTarget_ - at.x) * std::min(transitionSpeed * dt, 1.f);
        if (std::fabs(at.x - lerpTarget_) < CloseEnough) {
            at.x = lerpTarget_;
            lerp_ = false;
            settled_ = true;
        }
        container->SetLocalPosition(at);
    }
    // During a glide this gives the page nearest at the moment, not the target, and NextScreen and
    // PreviousScreen count from it.
    currentPage_ = PageUnder(container->LocalPosition().x);
    // A slow coast is cut short here, so the snap starts before the speed has died away fully.
    if (!pointerDown_ && velocity_ != 0.f && std::fabs(velocity_) < SwipeVelocityThreshold) ScrollToClosestElement();
    if (MaskArea) UpdateVisible();
    ScalePages();
}

void PokerHorizontalScrollSnap::ScalePages() {
    GameObject* container = Container();
    if (!can || !container || container->ChildCount() == 0) return;
    // Dividing out the page's own scale keeps the measure from shrinking with the scaling it
    // drives: width 200, parent scale 2 and own scale 0.5 give 200 * 1 / 0.5 = 400.
    const float width = container->Child(0)->Width() * container->Child(0)->LossyScale().x /
                        std::max(container->Child(0)->LocalScale().x, 0.0001f);
    const float centre = gameObject().Position().x;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        GameObject* page = container->Child(i);
        const float away = std::fabs(centre - page->Position().x);
        // A page one width from the centre comes to 0.5, one two widths or more away to 0;
        // SmallestPageScale lifts results below it.
        const float scale = std::clamp(1.f - std::clamp(away / (width * 2.f), 0.f, 1.f), SmallestPageScale, 1.f);
        page->SetLocalScale({scale, scale, scale});
    }
}
