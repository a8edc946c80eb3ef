<?xml version="1.0" encoding="utf-8"?>
<!-- The free ride on "Island": eight harbour slots across the head of the
     bay on the south coast, facing its mouth (a Rotation of 90 turns the
     bow, X, from east to south), where the garage's boats wait,
     and the locations of the bay and the east coast, whose facilities the
     "Island" entity of GameWorld.xml gives. A race shows no location
     markers. -->
<GameScene Name="Island.free">
  <Harbour>
    <Slot Rotation="90"><Pos X="930" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="950" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="970" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="990" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="1010" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="1030" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="1050" Y="540" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="1070" Y="540" Z="0"/></Slot>
  </Harbour>
  <LocationSpots>
    <LocationSpot LocName="Bay Harbour" X="1000" Y="580"/>
    <LocationSpot LocName="Harbour Hotel" X="1110" Y="500"/>
    <LocationSpot LocName="Boat Shop" X="940" Y="470"/>
    <LocationSpot LocName="Island Airfield" X="1680" Y="1024"/>
    <LocationSpot LocName="Water Taxi" X="1060" Y="360"/>
    <LocationSpot LocName="Race Start" X="1040" Y="290"/>
    <LocationSpot LocName="Jetty Taxi" X="1014" Y="640"/>
    <LocationSpot LocName="Relief Airstrip" X="365" Y="1000"/>
    <LocationSpot LocName="Drydock" X="1040" Y="495"/>
    <LocationSpot LocName="Saltline Office" X="900" Y="420"/>
    <LocationSpot LocName="Harbour Villa" X="1122" Y="465"/>
  </LocationSpots>
</GameScene>
