<?xml version="1.0" encoding="utf-8"?>
<!-- The race "race1": a flat hexagonal loop in the open sea south of
     the island, run clockwise. A gate stands 20 m before each of the six
     corners, facing along the leg that leads to it, its buoy on the inside
     of the turn ahead, kept on the right; one more gate stands on the
     southern leg. The start and finish line is the last checkpoint,
     halfway along the northern leg, with no buoy of its own between the
     start buoys of Island.race1.xml: the grid of eight slots lies just
     behind it, facing east, and the first target is the turn ahead. A
     computer boat drives the lane of its slot's number mod 3, plus 1, so
     each slot lies on that lane's line (Island.race1.nav: y 210, 203 and
     217 for lanes 1, 2 and 3), each 9 m behind the one before, one lane
     over: no boat crosses another's way to its lane after the start, none
     touches its neighbours as they set off, and boats of one model never
     run abreast into the first turn, where the outer one would squeeze the
     inner.
     Crates float on the outer lanes between the turns: three nitros and
     two items; one more item stands on the top of the rock inside the loop
     (Island.race1.xml). The nitros lie at the start of the long legs, so
     that a computer boat's 7 s of nitro, started on the straight, end well
     before the next turn: one that takes a turn at nitro speed swings wide
     and comes back past the next buoy on its wrong side, lap after lap.
     The lanes of Island.race1.nav are made from these gates. -->
<GameScene Name="Island.race1" Scene="Island.race1.xml">
  <Harbour>
    <Slot Rotation="0"><Pos X="1030" Y="210" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1021" Y="203" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1012" Y="217" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1003" Y="210" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="994" Y="203" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="985" Y="217" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="976" Y="210" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="967" Y="203" Z="0"/></Slot>
  </Harbour>
  <CheckPoints>
    <CheckPoint Index="1" Passing="right"><Pos X="1150" Y="200"/><Dir X="1" Y="0"/></CheckPoint>
    <CheckPoint Index="2" Passing="right"><Pos X="1187.4" Y="166.86"/><Dir X="0.5" Y="-0.86603"/></CheckPoint>
    <CheckPoint Index="3" Passing="right"><Pos X="1177.4" Y="117.9"/><Dir X="-0.5" Y="-0.86603"/></CheckPoint>
    <CheckPoint Index="4" Passing="right"><Pos X="1070" Y="102.08"/><Dir X="-1" Y="0"/></CheckPoint>
    <CheckPoint Index="5" Passing="right"><Pos X="930" Y="102.08"/><Dir X="-1" Y="0"/></CheckPoint>
    <CheckPoint Index="6" Passing="right"><Pos X="892.6" Y="135.22"/><Dir X="-0.5" Y="0.86603"/></CheckPoint>
    <CheckPoint Index="7" Passing="right"><Pos X="902.6" Y="184.18"/><Dir X="0.5" Y="0.86603"/></CheckPoint>
    <CheckPoint Index="8" Passing="right" Visible="false"><Pos X="1040" Y="200"/><Dir X="1" Y="0"/></CheckPoint>
  </CheckPoints>
  <PickUpSpots>
    <PickUpSpot X="925" Y="210" Z="20" Nitro="true"/>
    <PickUpSpot X="1150" Y="92.1" Z="20" Nitro="true"/>
    <PickUpSpot X="960" Y="210" Z="20" Nitro="true"/>
    <PickUpSpot X="1191.1" Y="121.6" Z="20"/>
    <PickUpSpot X="888.9" Y="121.6" Z="20" Nitro="false"/>
    <PickUpSpot X="1050" Y="140" Z="21.45" Static="true"/>
  </PickUpSpots>
</GameScene>
