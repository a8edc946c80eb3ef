#include "world/NoticeBoard.h"

#include <algorithm>

TNoticeBoard::TNoticeBoard(std::function<double()> sessionTime) : SessionTime(std::move(sessionTime)) {}

TNotice* TNoticeBoard::Post(uint8_t kind, const TVec3& position)
{
    float radius = 0;
    double lifetime = 0;
    switch (kind) {
    case 1: radius = 35, lifetime = 3; break;
    case 2: radius = 150, lifetime = 15; break;
    case 4: radius = 6666, lifetime = 5; break;
    default: break;
    }
    auto notice = std::make_unique<TNotice>();
    notice->Kind = kind;
    notice->ExpiresAt = SessionTime() + lifetime;
    notice->Position = position;
    notice->Radius = radius;
    Notices.push_back(std::move(notice));
    return Notices.back().get();
}

void TNoticeBoard::Expire()
{
    const double now = SessionTime();
    std::erase_if(Notices, [now](const std::unique_ptr<TNotice>& notice) { return notice->ExpiresAt <= now; });
}

uint8_t TNoticeBoard::Query(const TVec3& position) const
{
    uint8_t flags = 0;
    for (const std::unique_ptr<TNotice>& notice : Notices) {
        const float dx = notice->Position.x - position.x, dy = notice->Position.y - position.y;
        if (dx * dx + dy * dy <= notice->Radius * notice->Radius) flags |= notice->Kind;
    }
    return flags;
}
