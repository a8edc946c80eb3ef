<?xml version="1.0" encoding="utf-8"?>
<!-- The map "Island": eight harbour slots across the head of the bay on
     the south coast, facing its mouth, which are also a race's start grid;
     respawn points in open water round the island; the locations of the bay
     and the east coast, whose facilities the "Island" entity of
     GameWorld.xml gives. -->
<GameScene Name="Island" Scene="Island.xml">
  <Harbour>
    <Slot Rotation="-90"><Pos X="930" Y="540" Z="0"/></Slot>
    <Slot Rotation="-90"><Pos X="950" Y="540" Z="0"/></Slot>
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
  <LocationSpots>
    <LocationSpot LocName="Bay Harbour" X="1000" Y="580"/>
    <LocationSpot LocName="Harbour Hotel" X="1110" Y="500"/>
    <LocationSpot LocName="Boat Shop" X="940" Y="470"/>
    <LocationSpot LocName="Island Airfield" X="1680" Y="1024"/>
    <LocationSpot LocName="Water Taxi" X="1060" Y="360"/>
  </LocationSpots>
</GameScene>
