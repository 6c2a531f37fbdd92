#pragma once
// The table-kind carousel: pages side by side in a container (the first child), snapping to the
// page nearest the centre, gliding to a chosen page, with fast swipes turning one page, and the
// pages scaled from full size at the centre down to 70 % away from it. A page's own button
// brings that page to the centre.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

class GameObject;

class PokerHorizontalScrollSnap : public Component {
public:
    static constexpr float SmallestPageScale = 0.7f;

    // Settings of the layout.
    int StartingScreen = 0;
    float PageStep = 1.f;
    float transitionSpeed = 7.5f;
    float SwipeVelocityThreshold = 200.f;
    bool UseFastSwipe = true;
    float FastSwipeThreshold = 100.f;
    Ref<GameObject> MaskArea;
    float MaskBuffer = 1.f;
    bool JumpOnEnable = false;
    bool RestartOnEnable = false;
    // Page scaling enabled (set one physics step after ResetChildsPivotToCenter).
    bool can = false;

    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    float PageWidth() const { return pageWidth_; }
    float Velocity() const { return velocity_; }
    bool Gliding() const { return lerp_; }
    GameObject* Container() const;

    void UpdateLayout();
    void RefreshItems();
    void UpdateVisible();
    void ResetChildsPivotToCenter();
    void GoToScreen(int page);
    void NextScreen();
    void PreviousScreen();

    // The pointer's drag over the carousel, in layout pixels along x.
    void OnBeginDrag(float x);
    void OnDrag(float x);
    void OnEndDrag(float x);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Routine EnableScalingAfterPhysicsStep();
    void DistributePages();
    void SetScrollContainerPosition();
    void ScrollToClosestElement();
    int PageUnder(float containerX) const;
    float PageOffset(int page) const { return -pageWidth_ * static_cast<float>(page); }
    bool IsSettledOnAPage() const;
    void ScalePages();
    void BindPageButtons();

    int currentPage_ = 0;
    int pageCount_ = 0;
    float pageWidth_ = 0.f;
    float panelWidth_ = 0.f;
    float panelHeight_ = 0.f;
    Vector3 childAnchorPoint_{0.f, 0.5f, 0.f};
    float lerpTarget_ = 0.f;
    bool lerp_ = false;
    bool pointerDown_ = false;
    bool settled_ = true;
    float dragStart_ = 0.f;
    float dragLast_ = 0.f;
    float scrollStart_ = 0.f;
    float velocity_ = 0.f;
    float normalizedPosition_ = 0.f;
};
