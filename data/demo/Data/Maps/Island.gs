<?xml version="1.0" encoding="utf-8"?>
<!-- The map "Island": six harbour slots across the head of the bay on the
     south coast, facing its mouth; respawn points and pick-ups in open water
     round the island; the locations of the bay and the east coast, whose
     facilities the "Island" entity of GameWorld.xml gives. -->
<GameScene Name="Island" Scene="Island.xml">
  <Harbour>
    <Slot Rotation="-90"><Pos X="970" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="990" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="1010" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="1030" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="1050" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="1070" Y="540" Z="0"/></Slot>
  </Harbour>
  <RespawnPoints>
    <RespawnPoint><Pos X="1024" Y="300"/><Dir X="1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="1720" Y="1100"/><Dir X="0" Y="1"/></RespawnPoint>
    <RespawnPoint><Pos X="1024" Y="1650"/><Dir X="-1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="340" Y="1000"/><Dir X="0" Y="-1"/></RespawnPoint>
  </RespawnPoints>
  <PickUpSpots>
    <PickUpSpot X="1100" Y="320" Z="20" Nitro="true"/>
    <PickUpSpot X="1580" Y="1520" Z="20" Nitro="true"/>
    <PickUpSpot X="380" Y="700" Z="20" Nitro="true"/>
    <PickUpSpot X="1600" Y="700" Z="20"/>
    <PickUpSpot X="700" Y="1620" Z="20" Nitro="false"/>
    <PickUpSpot X="1024" Y="450" Z="20" Static="true"/>
  </PickUpSpots>
  <LocationSpots>
    <LocationSpot LocName="Bay Harbour" X="1000" Y="580"/>
    <LocationSpot LocName="Harbour Hotel" X="1110" Y="500"/>
    <LocationSpot LocName="Boat Shop" X="940" Y="470"/>
    <LocationSpot LocName="Island Airfield" X="1680" Y="1024"/>
    <LocationSpot LocName="Water Taxi" X="1060" Y="360"/>
  </LocationSpots>
</GameScene>
