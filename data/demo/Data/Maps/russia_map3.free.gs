<?xml version="1.0" encoding="utf-8"?>
<!-- The free ride on "russia_map3": eight harbour slots across the head of
     the bay south of the jetty, facing the bay's mouth, where the garage's
     boats wait, and the locations, whose facilities the "russia_map3"
     entity of GameWorld.xml gives: the port at the jetty's head, the lodge
     (a hotel) on the water east of it and the race start south of the
     race's loop. -->
<GameScene Name="russia_map3.free">
  <Harbour>
    <Slot Rotation="90"><Pos X="420" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="440" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="460" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="480" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="500" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="520" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="540" Y="680" Z="0"/></Slot>
    <Slot Rotation="90"><Pos X="560" Y="680" Z="0"/></Slot>
  </Harbour>
  <LocationSpots>
    <LocationSpot LocName="Pine Bay Port" X="490" Y="712"/>
    <LocationSpot LocName="Pine Lodge" X="600" Y="685"/>
    <LocationSpot LocName="Race Start" X="600" Y="320"/>
  </LocationSpots>
</GameScene>
