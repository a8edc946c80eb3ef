<?xml version="1.0" encoding="utf-8"?>
<!-- The race "race1": a short loop in the open sea south of the island,
     run clockwise, each turn marked by a buoy on its inside that boats keep
     on their right. The start and finish line is the last checkpoint, with
     no buoy of its own between the start buoys of Island.race1.xml: the
     grid of eight slots lies just behind it, facing east, and the first
     target is the turn ahead. Crates float on the racing line between the
     turns: three nitros and two items; one more item stands on the top of
     the rock inside the loop (Island.race1.xml). -->
<GameScene Name="Island.race1" Scene="Island.race1.xml">
  <Harbour>
    <Slot Rotation="0"><Pos X="1018" Y="207" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1018" Y="219" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1018" Y="231" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="1018" Y="243" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="998" Y="207" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="998" Y="219" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="998" Y="231" Z="0"/></Slot>
    <Slot Rotation="0"><Pos X="998" Y="243" Z="0"/></Slot>
  </Harbour>
  <CheckPoints>
    <CheckPoint Index="1" Passing="right"><Pos X="1370" Y="190"/><Dir X="0.7071" Y="-0.7071"/></CheckPoint>
    <CheckPoint Index="2" Passing="right"><Pos X="1370" Y="90"/><Dir X="-0.7071" Y="-0.7071"/></CheckPoint>
    <CheckPoint Index="3" Passing="right"><Pos X="730" Y="90"/><Dir X="-0.7071" Y="0.7071"/></CheckPoint>
    <CheckPoint Index="4" Passing="right"><Pos X="730" Y="190"/><Dir X="0.7071" Y="0.7071"/></CheckPoint>
    <CheckPoint Index="5" Passing="right" Visible="false"><Pos X="1040" Y="200"/><Dir X="1" Y="0"/></CheckPoint>
  </CheckPoints>
  <PickUpSpots>
    <PickUpSpot X="1200" Y="232" Z="20" Nitro="true"/>
    <PickUpSpot X="1050" Y="48" Z="20" Nitro="true"/>
    <PickUpSpot X="850" Y="232" Z="20" Nitro="true"/>
    <PickUpSpot X="1412" Y="140" Z="20"/>
    <PickUpSpot X="688" Y="140" Z="20" Nitro="false"/>
    <PickUpSpot X="1050" Y="140" Z="21.45" Static="true"/>
  </PickUpSpots>
</GameScene>
