#include "flow/SaveFileRecords.h"

TProfileRecord ReadProfileRecord(const TXMLProfile& profile)
{
    TProfileRecord record;
    record.PlayerName = profile.PlayerName();
    record.Character = profile.Character();
    record.Money = profile.Money();
    record.Popularity = profile.Popularity();
    record.Sponsor = profile.Sponsor();
    const TXMLGarage garage = profile.Garage();
    record.CurrentBoat = garage.CurrentBoat();
    const TSaveList<TXMLBoat> boats = garage.Boats();
    for (int i = 0; i < boats.Count(); ++i) {
        const TXMLBoat boat = boats.Item(i);
        record.Boats.push_back({boat.Assembly(), boat.Name(), boat.Skin(), boat.Mascot(), boat.Horn(), boat.Stickers(),
                                boat.NitroSlots(), boat.MotorUpgrade(), boat.RudderUpgrade()});
    }
    const TXMLDestinations destinations = profile.Destinations();
    record.CurrentDestination = destinations.Current();
    const TSaveList<TXMLDestination> places = destinations.Destinations();
    for (int i = 0; i < places.Count(); ++i) {
        const TXMLDestination place = places.Item(i);
        TDestinationRecord destination{place.Scene(), place.OwnsResidence(), place.Unlocked(), place.Visited(), {}};
        const TSaveList<TXMLRace> races = place.RaceStats().Races();
        for (int r = 0; r < races.Count(); ++r) {
            const TXMLRace race = races.Item(r);
            destination.Races.push_back({race.Place1(), race.Place2(), race.Place3(), race.Time(), race.Score()});
        }
        record.Destinations.push_back(std::move(destination));
    }
    const TSaveList<TXMLEMail> mails = profile.MailBox().Mails();
    for (int i = 0; i < mails.Count(); ++i) {
        const TXMLEMail mail = mails.Item(i);
        record.Mails.push_back({mail.Sender(), mail.SenderId(), mail.Subject(), mail.Body(), mail.Unread()});
    }
    const TXMLTutorial tutorial = profile.Tutorial();
    record.LastLoadHint = tutorial.LastLoadHint();
    record.LoadHintsShown = tutorial.LoadHintsShown();
    const TSaveBoolList messages = tutorial.Messages();
    for (int i = 0; i < messages.Count(); ++i) record.TutorialSent.push_back(messages.Get(i));
    return record;
}

TStatsRecord ReadStatsRecord(const TXMLStats& stats)
{
    TStatsRecord record;
    record.Jumps = stats.Jumps();
    record.Hits = stats.Hits();
    record.Earnings = stats.Earnings();
    record.SponsorsJoined = stats.SponsorsJoined();
    record.TravelDist = stats.TravelDist();
    record.RaceDist = stats.RaceDist();
    record.PlayTime = stats.PlayTime();
    record.FinishedRaces = stats.FinishedRaces();
    record.WonRaces = stats.WonRaces();
    record.TaxiJobs = stats.TaxiJobs();
    record.Crates = stats.Crates();
    record.Coins = stats.Coins();
    record.SavedOnes = stats.SavedOnes();
    record.Flights = stats.Flights();
    const TXMLItems items = stats.Items();
    const TSaveIntList pickUps = items.PickUps();
    if (pickUps.Count() != PickUpTypeCount)
        items.Fail("holds " + std::to_string(pickUps.Count()) + " <PickUps>, expected " +
                   std::to_string(PickUpTypeCount));
    for (int i = 0; i < PickUpTypeCount; ++i) record.PickUps[static_cast<size_t>(i)] = pickUps.Get(i);
    const TSaveList<TXMLTrack> tracks = stats.Jukebox().Tracks();
    for (int i = 0; i < tracks.Count(); ++i) record.TrackPlays.push_back(tracks.Item(i).Played());
    return record;
}

TSettingsRecord ReadSettingsRecord(const TXMLSettings& settings)
{
    return {settings.SfxVolume(),  settings.MusicVolume(), settings.RotatingMinimap(), settings.MetricUnits(),
            settings.Visibility(), settings.CatchUp(),     settings.VideoMode()};
}

std::vector<TSponsorStateRecord> ReadSponsorsRecord(const TXMLSponsors& sponsors)
{
    std::vector<TSponsorStateRecord> states;
    const TSaveList<TXMLSponsorState> list = sponsors.States();
    for (int i = 0; i < list.Count(); ++i) states.push_back({list.Item(i).OfferSent(), list.Item(i).Visited()});
    return states;
}

TAlbumRecord ReadAlbumRecord(const TXMLAlbum& album)
{
    TAlbumRecord record;
    record.LastId = album.LastId();
    record.Signature = album.Signature();
    const TSaveList<TXMLPhoto> photos = album.Photos();
    for (int i = 0; i < photos.Count(); ++i) {
        const TXMLPhoto photo = photos.Item(i);
        record.Photos.push_back({photo.Id(), photo.Publish(), photo.Uploaded()});
    }
    return record;
}

void WriteProfileRecord(const TXMLProfile& profile, const TProfileRecord& record)
{
    profile.SetPlayerName(record.PlayerName);
    profile.SetCharacter(record.Character);
    profile.SetMoney(record.Money);
    profile.SetPopularity(record.Popularity);
    profile.SetSponsor(record.Sponsor);

    const TXMLGarage garage = profile.Garage();
    garage.ClearChildren();
    garage.SetCurrentBoat(record.CurrentBoat);
    for (const TBoatRecord& boat : record.Boats) {
        const TXMLBoat node = garage.Boats().Add();
        node.SetName(boat.Name);
        node.SetAssembly(boat.Assembly);
        node.SetSkin(boat.Skin);
        node.SetMascot(boat.Mascot);
        node.SetHorn(boat.Horn);
        node.SetStickers(boat.Stickers);
        node.SetNitroSlots(boat.NitroSlots);
        node.SetMotorUpgrade(boat.MotorUpgrade);
        node.SetRudderUpgrade(boat.RudderUpgrade);
    }

    const TXMLDestinations destinations = profile.Destinations();
    destinations.SetCurrent(record.CurrentDestination);
    destinations.ClearChildren();
    for (const TDestinationRecord& destination : record.Destinations) {
        const TXMLDestination node = destinations.Destinations().Add();
        node.SetScene(destination.Scene);
        node.SetOwnsResidence(destination.OwnsResidence);
        node.SetUnlocked(destination.Unlocked);
        node.SetVisited(destination.Visited);
        const TXMLRaceStats stats = node.RaceStats();
        for (const TRaceRecord& race : destination.Races) {
            const TXMLRace entry = stats.Races().Add();
            entry.SetPlace1(race.Place1);
            entry.SetPlace2(race.Place2);
            entry.SetPlace3(race.Place3);
            entry.SetTime(race.Time);
            entry.SetScore(race.Score);
        }
    }

    const TXMLMailBox mailBox = profile.MailBox();
    mailBox.ClearChildren();
    for (const TMailRecord& mail : record.Mails) {
        const TXMLEMail node = mailBox.Mails().Add();
        node.SetSender(mail.Sender);
        node.SetSenderId(mail.SenderId);
        node.SetSubject(mail.Subject);
        node.SetBody(mail.Body);
        node.SetUnread(mail.Unread);
    }

    const TXMLTutorial tutorial = profile.Tutorial();
    tutorial.ClearChildren();
    tutorial.SetLastLoadHint(record.LastLoadHint);
    tutorial.SetLoadHintsShown(record.LoadHintsShown);
    for (const bool sent : record.TutorialSent) tutorial.Messages().Add(sent);
}

void WriteStatsRecord(const TXMLStats& stats, const TStatsRecord& record, bool jukeboxOnly)
{
    const TXMLJukebox jukebox = stats.Jukebox();
    jukebox.ClearChildren();
    for (const int played : record.TrackPlays) jukebox.Tracks().Add().SetPlayed(played);
    if (jukeboxOnly) return;
    stats.SetJumps(record.Jumps);
    stats.SetHits(record.Hits);
    stats.SetEarnings(record.Earnings);
    stats.SetSponsorsJoined(record.SponsorsJoined);
    stats.SetTravelDist(record.TravelDist);
    stats.SetRaceDist(record.RaceDist);
    stats.SetPlayTime(record.PlayTime);
    stats.SetFinishedRaces(record.FinishedRaces);
    stats.SetWonRaces(record.WonRaces);
    stats.SetTaxiJobs(record.TaxiJobs);
    stats.SetCrates(record.Crates);
    stats.SetCoins(record.Coins);
    stats.SetSavedOnes(record.SavedOnes);
    stats.SetFlights(record.Flights);
    const TXMLItems items = stats.Items();
    items.ClearChildren();
    for (const int count : record.PickUps) items.PickUps().Add(count);
}

void WriteSettingsRecord(const TXMLSettings& settings, const TSettingsRecord& record)
{
    settings.ClearChildren();
    settings.SetSfxVolume(record.SfxVolume);
    settings.SetMusicVolume(record.MusicVolume);
    settings.SetRotatingMinimap(record.RotatingMinimap);
    settings.SetMetricUnits(record.MetricUnits);
    settings.SetVisibility(record.Visibility);
    settings.SetCatchUp(record.CatchUp);
    settings.SetVideoMode(record.VideoMode);
}

void WriteSponsorsRecord(const TXMLSponsors& sponsors, const std::vector<TSponsorStateRecord>& states)
{
    sponsors.ClearChildren();
    for (const TSponsorStateRecord& state : states) {
        const TXMLSponsorState node = sponsors.States().Add();
        node.SetOfferSent(state.OfferSent);
        node.SetVisited(state.Visited);
    }
}

void WriteAlbumRecord(const TXMLAlbum& album, const TAlbumRecord& record)
{
    const std::string username = album.Username();
    album.ClearChildren();
    album.SetLastId(record.LastId);
    album.SetSignature(record.Signature);
    album.SetUsername(username);
    for (const TPhotoRecord& photo : record.Photos) {
        const TXMLPhoto node = album.Photos().Add();
        node.SetId(photo.Id);
        node.SetPublish(photo.Publish);
        node.SetUploaded(photo.Uploaded);
    }
}
